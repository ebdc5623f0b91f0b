#!/usr/bin/env python3
"""Every option that `ffgl-render --help` lists is described in its manual page.

usage: man_lists_options.py PROGRAM MAN-PAGE
"""
import re
import subprocess
import sys

program, page = sys.argv[1], sys.argv[2]
usage = subprocess.run([program, "--help"], check=True, capture_output=True, text=True).stdout
# Options start the lines of the usage text's option column ("  -o, --output PATH  ...").
listed = set()
for line in usage.splitlines():
    column = re.match(r"  (\S.*?)(?:\s{2,}|$)", line)
    if column:
        listed.update(re.findall(r"(?<![\w-])--?[a-z][a-z-]*", column.group(1)))
if len(listed) < 2:
    sys.exit(f"found no options in the usage text of {program}:\n{usage}")

# The page writes a dash as \- and switches fonts with \fB, \fI, \fR, \fP.
with open(page, encoding="utf-8") as f:
    text = re.sub(r"\\f[BIRP]", "", f.read()).replace("\\-", "-")
described = set(re.findall(r"(?<![\w-])--?[a-z][a-z-]*", text))
missing = sorted(listed - described)
if missing:
    sys.exit(f"{page} does not describe {', '.join(missing)}")
print(f"{page} describes all {len(listed)} options: {' '.join(sorted(listed))}")
