#!/usr/bin/env python3
"""Checks the universal macOS plugin bundle as far as a machine without macOS can.

    bundlecheck.py BUNDLE --libsystem-dir DIR

DIR holds the libSystem stubs (libSystem.<major>.tbd) that say which symbols each macOS version's
libSystem exports; the cross build's Zig ships them. Every check reads the bytes that dyld and the
kernel read: the fat header, the Mach-O load commands, the export trie, the symbol table, the code
signature and the compact unwind tables. Prints one line per check and exits 1 when any fails.
"""

import argparse
import hashlib
import plistlib
import re
import struct
import sys
from pathlib import Path
from xml.parsers.expat import ExpatError

FAT_MAGIC = 0xCAFEBABE
MH_MAGIC_64 = 0xFEEDFACF
MH_BUNDLE = 8
CPU_NAMES = {0x01000007: "x86_64", 0x0100000C: "arm64"}

LC_SYMTAB = 0x2
LC_SEGMENT_64 = 0x19
LC_CODE_SIGNATURE = 0x1D
LC_VERSION_MIN_MACOSX = 0x24
LC_BUILD_VERSION = 0x32
LC_DYLD_INFO_ONLY = 0x80000022
LC_DYLD_INFO = 0x22
LC_DYLD_EXPORTS_TRIE = 0x80000033
# Every command that makes dyld load a library.
DYLIB_COMMANDS = {0xC: "LC_LOAD_DYLIB", 0x80000018: "LC_LOAD_WEAK_DYLIB", 0x8000001F: "LC_REEXPORT_DYLIB",
                  0x20: "LC_LAZY_LOAD_DYLIB", 0x80000023: "LC_LOAD_UPWARD_DYLIB"}
PLATFORM_MACOS = 1

N_STAB = 0xE0
N_TYPE = 0x0E
N_EXT = 0x01
N_UNDF = 0x0

CS_SUPERBLOB = 0xFADE0CC0
CS_CODEDIRECTORY = 0xFADE0C02
CS_ADHOC = 0x2
CS_HASHTYPE_SHA256 = 2

UNWIND_MODE_MASK = 0x0F000000
UNWIND_DWARF_MODE = {"arm64": 0x03000000, "x86_64": 0x04000000}
UNWIND_DWARF_OFFSET = 0x00FFFFFF
UNWIND_HAS_LSDA = 0x40000000
UNWIND_SECOND_LEVEL_REGULAR = 2
UNWIND_SECOND_LEVEL_COMPRESSED = 3

LIBSYSTEM = "/usr/lib/libSystem.B.dylib"
EXPORTS = {"_plugMain", "_SetLogCallback"}
ARCHS = {"arm64", "x86_64"}


class BundleError(Exception):
    """The bundle cannot be read far enough to judge a check."""


def version_text(packed):
    """A Mach-O version (xxxx.yy.zz in nibbles) as 11.0 or 10.15.1."""
    major, minor, patch = packed >> 16, (packed >> 8) & 0xFF, packed & 0xFF
    return f"{major}.{minor}.{patch}" if patch else f"{major}.{minor}"


def read_uleb(data, pos):
    result = shift = 0
    while True:
        if pos >= len(data):
            raise BundleError("a ULEB128 number runs past its table")
        byte = data[pos]
        pos += 1
        result |= (byte & 0x7F) << shift
        shift += 7
        if byte < 0x80:
            return result, pos


def read_sleb(data, pos):
    value, end = read_uleb(data, pos)
    bits = 7 * (end - pos)
    if value & (1 << (bits - 1)):
        value -= 1 << bits
    return value, end


def read_cstring(data, pos):
    end = data.find(b"\0", pos)
    if end < 0:
        raise BundleError("a string runs past its table")
    return data[pos:end].decode("utf-8", "replace"), end + 1


class Section:
    def __init__(self, segname, sectname, addr, size, offset):
        self.segname, self.sectname = segname, sectname
        self.addr, self.size, self.offset = addr, size, offset

    def contains(self, address):
        return self.addr <= address < self.addr + self.size


class Slice:
    """One architecture's Mach-O file; positions are relative to the slice's start."""

    def __init__(self, data, fat_offset, fat_arch):
        self.data, self.fat_offset, self.fat_arch = data, fat_offset, fat_arch
        if len(data) < 32:
            raise BundleError(f"{fat_arch} slice: shorter than a Mach-O header")
        magic, cputype, _, self.filetype, ncmds, sizeofcmds, _, _ = struct.unpack_from("<IiiIIIII", data, 0)
        if magic != MH_MAGIC_64:
            raise BundleError(f"{fat_arch} slice: not a 64-bit Mach-O file (magic {magic:#x})")
        self.arch = CPU_NAMES.get(cputype & 0xFFFFFFFF, f"cpu {cputype:#x}")
        self.commands = []
        pos = 32
        for _ in range(ncmds):
            cmd, size = struct.unpack_from("<II", data, pos)
            if size < 8 or pos + size > 32 + sizeofcmds:
                raise BundleError(f"{self.arch} slice: a load command runs past the header")
            self.commands.append((cmd, pos, size))
            pos += size
        self.sections = []
        self.segments = {}
        for cmd, pos, _ in self.commands_of(LC_SEGMENT_64):
            segname = data[pos + 8:pos + 24].rstrip(b"\0").decode()
            vmaddr, vmsize, fileoff, filesize = struct.unpack_from("<QQQQ", data, pos + 24)
            self.segments[segname] = (vmaddr, vmsize, fileoff, filesize)
            nsects = struct.unpack_from("<I", data, pos + 64)[0]
            for i in range(nsects):
                at = pos + 72 + 80 * i
                sectname = data[at:at + 16].rstrip(b"\0").decode()
                addr, size, offset = struct.unpack_from("<QQI", data, at + 32)
                self.sections.append(Section(segname, sectname, addr, size, offset))

    def commands_of(self, *kinds):
        return [c for c in self.commands if c[0] in kinds]

    def section(self, name):
        found = [s for s in self.sections if s.sectname == name and s.segname == "__TEXT"]
        return found[0] if found else None

    def section_bytes(self, section):
        return self.data[section.offset:section.offset + section.size]

    @property
    def image_base(self):
        if "__TEXT" not in self.segments:
            raise BundleError(f"{self.arch} slice: no __TEXT segment")
        return self.segments["__TEXT"][0]

    def dylibs(self):
        found = []
        for cmd, pos, size in self.commands_of(*DYLIB_COMMANDS):
            name_offset = struct.unpack_from("<I", self.data, pos + 8)[0]
            name, _ = read_cstring(self.data[pos:pos + size], name_offset)
            found.append((DYLIB_COMMANDS[cmd], name))
        return found

    def symbols(self):
        """(name, n_type, n_desc) for every symbol-table entry."""
        commands = self.commands_of(LC_SYMTAB)
        if len(commands) != 1:
            raise BundleError(f"{self.arch} slice: {len(commands)} symbol tables")
        symoff, nsyms, stroff, strsize = struct.unpack_from("<IIII", self.data, commands[0][1] + 8)
        strings = self.data[stroff:stroff + strsize]
        found = []
        for i in range(nsyms):
            strx, n_type, _, n_desc, _ = struct.unpack_from("<IBBHQ", self.data, symoff + 16 * i)
            name, _ = read_cstring(strings, strx)
            found.append((name, n_type, n_desc))
        return found

    def exported_names(self):
        commands = self.commands_of(LC_DYLD_EXPORTS_TRIE)
        if commands:
            offset, size = struct.unpack_from("<II", self.data, commands[0][1] + 8)
        else:
            commands = self.commands_of(LC_DYLD_INFO_ONLY, LC_DYLD_INFO)
            if not commands:
                raise BundleError(f"{self.arch} slice: no export trie")
            offset, size = struct.unpack_from("<II", self.data, commands[0][1] + 40)
        return parse_export_trie(self.data[offset:offset + size])


def parse_export_trie(trie):
    """The names of the terminal nodes of a dyld export trie."""
    names = []
    pending = [(0, "")]
    visited = set()
    while pending:
        node, prefix = pending.pop()
        if node in visited or node >= len(trie):
            raise BundleError("the export trie loops or points outside itself")
        visited.add(node)
        terminal_size, pos = read_uleb(trie, node)
        if terminal_size:
            names.append(prefix)
        pos += terminal_size
        if pos >= len(trie):
            raise BundleError("the export trie runs past its end")
        children = trie[pos]
        pos += 1
        for _ in range(children):
            label, pos = read_cstring(trie, pos)
            child, pos = read_uleb(trie, pos)
            pending.append((child, prefix + label))
    return names


class Bundle:
    """The bundle folder; each part is read when a check first asks for it."""

    def __init__(self, path):
        self.path = Path(path)
        self._slices = None

    def macos_dir(self):
        return self.path / "Contents" / "MacOS"

    def plist(self):
        try:
            with open(self.path / "Contents" / "Info.plist", "rb") as f:
                plist = plistlib.load(f)
        except (OSError, plistlib.InvalidFileException, ValueError, ExpatError) as e:
            raise BundleError(f"Contents/Info.plist does not parse: {e}")
        if not isinstance(plist, dict):
            raise BundleError("Contents/Info.plist holds no dictionary")
        return plist

    def executable(self):
        files = sorted(self.macos_dir().glob("*")) if self.macos_dir().is_dir() else []
        if len(files) != 1 or not files[0].is_file():
            raise BundleError(f"Contents/MacOS holds {len(files)} entries, not one executable")
        return files[0]

    def fat_arches(self):
        """(arch name, offset, size) of each slice named by the fat header."""
        data = self.executable().read_bytes()
        if len(data) < 8 or struct.unpack_from(">I", data, 0)[0] != FAT_MAGIC:
            raise BundleError("the executable is not a universal (fat) file")
        count = struct.unpack_from(">I", data, 4)[0]
        arches = []
        for i in range(count):
            cputype, _, offset, size, _ = struct.unpack_from(">iiIII", data, 8 + 20 * i)
            if offset + size > len(data):
                raise BundleError("a slice runs past the end of the file")
            arches.append((CPU_NAMES.get(cputype & 0xFFFFFFFF, f"cpu {cputype:#x}"), offset, size))
        return data, arches

    def slices(self):
        if self._slices is None:
            data, arches = self.fat_arches()
            self._slices = [Slice(data[offset:offset + size], offset, arch) for arch, offset, size in arches]
        return self._slices


def check_universal(bundle, _):
    problems = []
    _, arches = bundle.fat_arches()
    names = sorted(arch for arch, _, _ in arches)
    if names != sorted(ARCHS):
        problems.append(f"the slices are {names}, not arm64 and x86_64 once each")
    for piece in bundle.slices():
        if piece.arch != piece.fat_arch:
            problems.append(f"the fat header calls a {piece.arch} slice {piece.fat_arch}")
    return problems


def check_file_type(bundle, _):
    return [f"{s.arch}: Mach-O file type {s.filetype}, not MH_BUNDLE ({MH_BUNDLE})"
            for s in bundle.slices() if s.filetype != MH_BUNDLE]


def check_minimum_macos(bundle, libsystem_dir):
    """Every slice names one minimum macOS, the one Info.plist claims, and a libSystem record of that
    version exists to back the imports against."""
    claimed = bundle.plist().get("LSMinimumSystemVersion")
    if not isinstance(claimed, str):
        return ["Info.plist names no LSMinimumSystemVersion"]
    problems = []
    for piece in bundle.slices():
        if piece.commands_of(LC_VERSION_MIN_MACOSX):
            problems.append(f"{piece.arch}: carries the old LC_VERSION_MIN_MACOSX")
        builds = piece.commands_of(LC_BUILD_VERSION)
        if len(builds) != 1:
            problems.append(f"{piece.arch}: {len(builds)} LC_BUILD_VERSION commands, not one")
            continue
        platform, minos, _ = struct.unpack_from("<III", piece.data, builds[0][1] + 8)
        if platform != PLATFORM_MACOS:
            problems.append(f"{piece.arch}: built for platform {platform}, not macOS")
        if version_text(minos) != claimed:
            problems.append(f"{piece.arch}: minimum macOS {version_text(minos)}, Info.plist claims {claimed}")
    if not libsystem_stub(libsystem_dir, claimed).is_file():
        problems.append(f"no record of macOS {claimed}'s libSystem ({libsystem_stub(libsystem_dir, claimed)}) "
                        "backs the claim")
    return problems


def check_exports(bundle, _):
    problems = []
    for piece in bundle.slices():
        names = set(piece.exported_names())
        if names != EXPORTS:
            problems.append(f"{piece.arch}: exports {sorted(names)}, not exactly {sorted(EXPORTS)}")
    return problems


def check_imports(bundle, libsystem_dir):
    """Only libSystem is loaded, and every imported symbol is one that libSystem of the minimum
    macOS exports."""
    claimed = bundle.plist().get("LSMinimumSystemVersion", "")
    stub = libsystem_stub(libsystem_dir, str(claimed))
    if not stub.is_file():
        return [f"no libSystem record of macOS {claimed} to hold the imports against ({stub})"]
    problems = []
    for piece in bundle.slices():
        dylibs = piece.dylibs()
        if [name for _, name in dylibs] != [LIBSYSTEM]:
            problems.append(f"{piece.arch}: loads {dylibs}, not only {LIBSYSTEM}")
            continue
        available = tbd_symbols(stub.read_text(), piece.arch)
        for name, n_type, n_desc in piece.symbols():
            if n_type & N_STAB or (n_type & N_TYPE) != N_UNDF or not n_type & N_EXT:
                continue
            ordinal = (n_desc >> 8) & 0xFF
            if ordinal != 1:
                problems.append(f"{piece.arch}: {name} is bound to library ordinal {ordinal}, not libSystem")
            elif name not in available:
                problems.append(f"{piece.arch}: imports {name}, which macOS {claimed}'s libSystem lacks")
    return problems


def libsystem_stub(libsystem_dir, version):
    return Path(libsystem_dir) / f"libSystem.{version.split('.')[0]}.tbd"


def tbd_symbols(text, arch):
    """The symbols that a text-based stub (TBD v4) exports for ARCH on macOS, re-exported libraries
    included."""
    target = f"{arch}-macos"
    symbols = set()
    section = None
    targets = []
    lines = iter(text.splitlines())
    for line in lines:
        if line.startswith("---"):
            section, targets = None, []
            continue
        if line and not line[0].isspace() and ":" in line:
            section = line.split(":", 1)[0]
        # A bracketed list may continue over several lines.
        while line.count("[") > line.count("]"):
            line += " " + next(lines, "]")
        match = re.match(r"^\s*(?:-\s+)?([a-z-]+):\s*\[(.*)\]\s*$", line)
        if not match or section not in ("exports", "reexports"):
            continue
        key, items = match.group(1), [i.strip().strip("'") for i in match.group(2).split(",")]
        if key == "targets":
            targets = items
        elif key in ("symbols", "weak-symbols", "thread-local-symbols") and target in targets:
            symbols.update(i for i in items if i and not i.startswith("$ld$"))
    return symbols


def check_signature(bundle, _):
    """The arm64 slice must carry a valid ad-hoc signature (the kernel refuses unsigned arm64 code);
    an x86_64 signature, when present, must be valid too."""
    problems = []
    for piece in bundle.slices():
        commands = piece.commands_of(LC_CODE_SIGNATURE)
        if not commands:
            if piece.arch == "arm64":
                problems.append("arm64: no code signature")
            continue
        dataoff, datasize = struct.unpack_from("<II", piece.data, commands[0][1] + 8)
        problems += [f"{piece.arch}: {p}" for p in signature_problems(piece.data, dataoff, datasize)]
    return problems


def signature_problems(data, dataoff, datasize):
    if dataoff + datasize > len(data):
        return ["the signature runs past the end of the slice"]
    magic, _, count = struct.unpack_from(">III", data, dataoff)
    if magic != CS_SUPERBLOB:
        return [f"the signature is no embedded-signature blob (magic {magic:#x})"]
    directories = []
    for i in range(count):
        slot, offset = struct.unpack_from(">II", data, dataoff + 12 + 8 * i)
        if slot == 0:
            directories.append(dataoff + offset)
    if len(directories) != 1:
        return [f"{len(directories)} code directories, not one"]
    at = directories[0]
    (magic, _, _, flags, hash_offset, ident_offset, _, code_slots, code_limit, hash_size, hash_type, _,
     page_shift) = struct.unpack_from(">IIIIIIIIIBBBB", data, at)
    if magic != CS_CODEDIRECTORY:
        return [f"slot 0 holds no code directory (magic {magic:#x})"]
    problems = []
    if not flags & CS_ADHOC:
        problems.append(f"the signature is not ad-hoc (flags {flags:#x})")
    if hash_type != CS_HASHTYPE_SHA256 or hash_size != 32:
        return problems + [f"hash type {hash_type} of {hash_size} bytes, not SHA-256"]
    if code_limit != dataoff:
        problems.append(f"the signature covers {code_limit} bytes, not the {dataoff} before it")
    identifier, _ = read_cstring(data, at + ident_offset)
    if not identifier:
        problems.append("the signature names no identifier")
    page = 1 << page_shift
    if code_slots != (code_limit + page - 1) // page:
        return problems + [f"{code_slots} page hashes for {code_limit} bytes in pages of {page}"]
    for i in range(code_slots):
        stored = data[at + hash_offset + 32 * i:at + hash_offset + 32 * (i + 1)]
        actual = hashlib.sha256(data[i * page:min((i + 1) * page, code_limit)]).digest()
        if stored != actual:
            problems.append(f"page {i} (bytes {i * page} to {min((i + 1) * page, code_limit)}) does not match its hash")
    return problems


def unwind_entries(piece):
    """(function offset, encoding, position of the encoding word) for every function in the compact
    unwind table, and the table's LSDA entries as (function offset, LSDA offset, position)."""
    section = piece.section("__unwind_info")
    if section is None:
        raise BundleError(f"{piece.arch}: no __unwind_info section")
    table = piece.section_bytes(section)
    base = section.offset
    (version, common_offset, common_count, _, _, index_offset, index_count) = struct.unpack_from("<7I", table, 0)
    if version != 1:
        raise BundleError(f"{piece.arch}: unwind info version {version}")
    common = [(struct.unpack_from("<I", table, common_offset + 4 * i)[0], base + common_offset + 4 * i)
              for i in range(common_count)]
    index = [struct.unpack_from("<III", table, index_offset + 12 * i) for i in range(index_count)]
    if not index:
        raise BundleError(f"{piece.arch}: the unwind index is empty")
    functions = []
    for first, page_offset, _ in index[:-1]:
        kind = struct.unpack_from("<I", table, page_offset)[0]
        if kind == UNWIND_SECOND_LEVEL_REGULAR:
            entries_at, count = struct.unpack_from("<HH", table, page_offset + 4)
            for i in range(count):
                at = page_offset + entries_at + 8 * i
                offset, encoding = struct.unpack_from("<II", table, at)
                functions.append((offset, encoding, base + at + 4))
        elif kind == UNWIND_SECOND_LEVEL_COMPRESSED:
            entries_at, count, encodings_at, _ = struct.unpack_from("<HHHH", table, page_offset + 4)
            for i in range(count):
                entry = struct.unpack_from("<I", table, page_offset + entries_at + 4 * i)[0]
                which = entry >> 24
                if which < common_count:
                    encoding, position = common[which]
                else:
                    at = page_offset + encodings_at + 4 * (which - common_count)
                    encoding, position = struct.unpack_from("<I", table, at)[0], base + at
                functions.append((first + (entry & 0xFFFFFF), encoding, position))
        else:
            raise BundleError(f"{piece.arch}: unwind page of unknown kind {kind}")
    lsda_start, lsda_end = index[0][2], index[-1][2]
    lsdas = [struct.unpack_from("<II", table, at) + (base + at,) for at in range(lsda_start, lsda_end, 8)]
    return functions, lsdas


def check_unwind(bundle, _):
    """Every unwind entry that hands over to DWARF lands on the FDE of its own function, and every
    exception table lies inside __gcc_except_tab. lld 14 pointed each such arm64 entry at offset 0 of
    __eh_frame (a CIE) and, with -dead_strip, dropped __eh_frame and __gcc_except_tab: exceptions
    then end in std::terminate."""
    problems = []
    for piece in bundle.slices():
        functions, lsdas = unwind_entries(piece)
        base = piece.image_base
        eh_frame = piece.section("__eh_frame")
        except_tab = piece.section("__gcc_except_tab")
        dwarf_mode = UNWIND_DWARF_MODE[piece.arch]
        for function, encoding, _ in functions:
            if encoding & UNWIND_MODE_MASK != dwarf_mode:
                continue
            fde = encoding & UNWIND_DWARF_OFFSET
            if eh_frame is None:
                problems.append(f"{piece.arch}: function {function:#x} hands over to __eh_frame, which is missing")
                continue
            try:
                begin, lsda = read_fde(piece, eh_frame, fde)
            except BundleError as e:
                problems.append(f"{piece.arch}: function {function:#x}: __eh_frame offset {fde:#x}: {e}")
                continue
            if begin != base + function:
                problems.append(f"{piece.arch}: function {function:#x} hands over to the FDE at __eh_frame offset "
                                f"{fde:#x}, which describes the function at {begin - base:#x}")
            if lsda and (except_tab is None or not except_tab.contains(lsda)):
                problems.append(f"{piece.arch}: the FDE at {fde:#x} names an exception table outside __gcc_except_tab")
        if not lsdas:
            problems.append(f"{piece.arch}: no function has an exception table (the catch-all guards need them)")
        # A DWARF-mode entry takes its exception table from its FDE and carries no flag of its own.
        with_lsda = {f for f, e, _ in functions if e & UNWIND_HAS_LSDA}
        may_have_lsda = with_lsda | {f for f, e, _ in functions if e & UNWIND_MODE_MASK == dwarf_mode}
        for function, lsda, _ in lsdas:
            if except_tab is None or not except_tab.contains(base + lsda):
                problems.append(f"{piece.arch}: the exception table of function {function:#x} at {lsda:#x} lies "
                                "outside __gcc_except_tab")
            if function not in may_have_lsda:
                problems.append(f"{piece.arch}: function {function:#x} has an exception table its entry does not flag")
        missing = with_lsda - {f for f, _, _ in lsdas}
        if missing:
            problems.append(f"{piece.arch}: {len(missing)} functions flag an exception table that is not listed")
    return problems


def read_fde(piece, eh_frame, offset):
    """The function start and LSDA address (0 for none) of the FDE at OFFSET in __eh_frame."""
    data = piece.section_bytes(eh_frame)
    if offset + 8 > len(data):
        raise BundleError("lies outside the section")
    length, cie_pointer = struct.unpack_from("<II", data, offset)
    if length in (0, 0xFFFFFFFF) or offset + 4 + length > len(data):
        raise BundleError(f"holds no FDE (length {length:#x})")
    if cie_pointer == 0:
        raise BundleError("is a CIE, not an FDE")
    cie = offset + 4 - cie_pointer
    if cie < 0:
        raise BundleError("names a CIE before the section")
    augmentation, fde_encoding, lsda_encoding = read_cie(data, cie)
    pos = offset + 8
    begin, pos = read_pointer(data, pos, fde_encoding, eh_frame.addr)
    _, pos = read_pointer(data, pos, fde_encoding & 0x0F, eh_frame.addr)
    lsda = 0
    if augmentation.startswith("z"):
        _, pos = read_uleb(data, pos)
        if "L" in augmentation:
            lsda, pos = read_pointer(data, pos, lsda_encoding, eh_frame.addr)
    return begin, lsda


def read_cie(data, offset):
    """The augmentation string and the FDE and LSDA pointer encodings of the CIE at OFFSET."""
    length, cie_id = struct.unpack_from("<II", data, offset)
    if cie_id != 0 or length in (0, 0xFFFFFFFF):
        raise BundleError(f"its CIE at {offset:#x} is no CIE")
    version = data[offset + 8]
    augmentation, pos = read_cstring(data, offset + 9)
    _, pos = read_uleb(data, pos)
    _, pos = read_sleb(data, pos)
    if version == 1:
        pos += 1
    else:
        _, pos = read_uleb(data, pos)
    fde_encoding = lsda_encoding = 0
    if augmentation.startswith("z"):
        _, pos = read_uleb(data, pos)
        for letter in augmentation[1:]:
            if letter == "R":
                fde_encoding, pos = data[pos], pos + 1
            elif letter == "L":
                lsda_encoding, pos = data[pos], pos + 1
            elif letter == "P":
                personality_encoding = data[pos]
                _, pos = read_pointer(data, pos + 1, personality_encoding, 0)
    return augmentation, fde_encoding, lsda_encoding


POINTER_FORMATS = {0x00: "<q", 0x02: "<H", 0x03: "<I", 0x04: "<Q", 0x0A: "<h", 0x0B: "<i", 0x0C: "<q"}


def read_pointer(data, pos, encoding, section_addr):
    """A DWARF EH pointer; pc-relative ones become addresses."""
    form = POINTER_FORMATS.get(encoding & 0x0F)
    if form is None or encoding & 0x70 not in (0x00, 0x10):
        raise BundleError(f"pointer encoding {encoding:#x} is not one a Mach-O linker writes")
    value = struct.unpack_from(form, data, pos)[0]
    if encoding & 0x70 == 0x10 and value:
        value += section_addr + pos
    return value & 0xFFFFFFFFFFFFFFFF, pos + struct.calcsize(form)


def check_info_plist(bundle, _):
    plist = bundle.plist()
    problems = []
    executable = plist.get("CFBundleExecutable")
    if not isinstance(executable, str) or not (bundle.macos_dir() / executable).is_file():
        problems.append(f"CFBundleExecutable {executable!r} is not a file in Contents/MacOS")
    elif bundle.executable().name != executable:
        problems.append(f"Contents/MacOS holds {bundle.executable().name}, not {executable}")
    if plist.get("CFBundlePackageType") != "BNDL":
        problems.append(f"CFBundlePackageType is {plist.get('CFBundlePackageType')!r}, not 'BNDL'")
    if not plist.get("CFBundleIdentifier"):
        problems.append("no CFBundleIdentifier")
    for key, value in plist.items():
        if isinstance(value, str) and re.search(r"\$\{|\$\(|@[A-Za-z_]+@", value):
            problems.append(f"{key} holds an unsubstituted variable: {value!r}")
    return problems


CHECKS = [
    ("universal arm64 + x86_64", check_universal),
    ("MH_BUNDLE", check_file_type),
    ("minimum macOS", check_minimum_macos),
    ("exports", check_exports),
    ("imports", check_imports),
    ("code signature", check_signature),
    ("unwind and exception tables", check_unwind),
    ("Info.plist", check_info_plist),
]


def run_checks(bundle_path, libsystem_dir):
    """{check name: [problems]} for every check; an unreadable part fails the checks that need it."""
    bundle = Bundle(bundle_path)
    results = {}
    for name, check in CHECKS:
        try:
            results[name] = check(bundle, libsystem_dir)
        except (BundleError, struct.error, IndexError, UnicodeDecodeError) as e:
            results[name] = [f"cannot be judged: {e}"]
    return results


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("bundle")
    parser.add_argument("--libsystem-dir", required=True, help="folder of libSystem.<major>.tbd stubs")
    args = parser.parse_args()
    failed = 0
    for name, problems in run_checks(args.bundle, args.libsystem_dir).items():
        if problems:
            failed += 1
            print(f"FAIL {name}")
            for problem in problems[:20]:
                print(f"     {problem}")
            if len(problems) > 20:
                print(f"     ... and {len(problems) - 20} more")
        else:
            print(f"ok   {name}")
    print(f"{len(CHECKS) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
