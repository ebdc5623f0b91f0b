"""Each check of bundlecheck.py against the built bundle and against copies of it broken on purpose,
one fault at a time. Needs the built bundle and the libSystem stubs:

    VEXLO_MACOS_BUNDLE=build-mac/VexloEmberplate.bundle VEXLO_LIBSYSTEM_DIR=.../lib/libc/darwin \\
        python3 -m unittest discover -s tools/bundlecheck

scripts/test-macos.sh runs it after building the bundle.
"""

import os
import plistlib
import shutil
import struct
import tempfile
import unittest
from pathlib import Path

import bundlecheck as bc

UNIVERSAL = "universal arm64 + x86_64"
FILE_TYPE = "MH_BUNDLE"
MINIMUM = "minimum macOS"
EXPORTS = "exports"
IMPORTS = "imports"
SIGNATURE = "code signature"
UNWIND = "unwind and exception tables"
PLIST = "Info.plist"


class BundleChecks(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.built = os.environ.get("VEXLO_MACOS_BUNDLE")
        cls.libsystem = os.environ.get("VEXLO_LIBSYSTEM_DIR")
        if not cls.built or not cls.libsystem:
            raise unittest.SkipTest("set VEXLO_MACOS_BUNDLE and VEXLO_LIBSYSTEM_DIR (scripts/test-macos.sh does)")

    def setUp(self):
        self.work = tempfile.TemporaryDirectory()
        self.bundle = Path(self.work.name) / "VexloEmberplate.bundle"
        shutil.copytree(self.built, self.bundle)
        self.executable = self.bundle / "Contents" / "MacOS" / "VexloEmberplate"
        self.original = self.executable.read_bytes()
        self.data = bytearray(self.original)
        self.slices = {s.arch: s for s in bc.Bundle(self.bundle).slices()}

    def restore(self):
        """Undoes every change, for the next case of a table."""
        self.data[:] = self.original
        shutil.copyfile(Path(self.built) / "Contents" / "Info.plist", self.bundle / "Contents" / "Info.plist")

    def tearDown(self):
        self.work.cleanup()

    def failing(self):
        self.executable.write_bytes(self.data)
        return {name for name, problems in bc.run_checks(self.bundle, self.libsystem).items() if problems}

    def put(self, arch, position, packed):
        """Writes PACKED at POSITION of the ARCH slice."""
        at = self.slices[arch].fat_offset + position
        self.data[at:at + len(packed)] = packed

    def command(self, arch, kind):
        return self.slices[arch].commands_of(kind)[0][1]

    def find(self, arch, needle, start=0, end=None):
        piece = self.slices[arch]
        at = piece.data.find(needle, start, len(piece.data) if end is None else end)
        self.assertGreaterEqual(at, 0, f"{needle!r} not found in the {arch} slice")
        return at

    def edit_plist(self, **changes):
        path = self.bundle / "Contents" / "Info.plist"
        plist = plistlib.loads(path.read_bytes())
        plist.update(changes)
        path.write_bytes(plistlib.dumps(plist))

    def test_the_built_bundle_passes_every_check(self):
        self.assertEqual(self.failing(), set())

    def test_two_slices_of_one_architecture_are_no_universal_plugin(self):
        # The second fat entry claims arm64 as well.
        _, arches = bc.Bundle(self.bundle).fat_arches()
        second = 8 + 20
        self.data[second:second + 4] = struct.pack(">I", 0x0100000C if arches[1][0] == "x86_64" else 0x01000007)
        self.assertEqual(self.failing(), {UNIVERSAL})

    def test_a_dylib_is_not_a_bundle(self):
        self.put("x86_64", 12, struct.pack("<I", 6))
        self.assertEqual(self.failing(), {FILE_TYPE})

    def test_the_minimum_macos_must_be_one_and_backed(self):
        cases = [
            # name, slices given 10.15, Info.plist claim, expected failures
            ("one slice claims 10.15", ["x86_64"], None, {MINIMUM}),
            ("the whole bundle claims 10.15, which no libSystem record backs", ["x86_64", "arm64"], "10.15",
             {MINIMUM, IMPORTS, SIGNATURE}),
            ("Info.plist claims 12.0, the slices say 11.0", [], "12.0", {MINIMUM}),
        ]
        for name, archs, claim, expected in cases:
            with self.subTest(name):
                self.restore()
                for arch in archs:
                    self.put(arch, self.command(arch, bc.LC_BUILD_VERSION) + 12, struct.pack("<I", 0x000A0F00))
                if claim:
                    self.edit_plist(LSMinimumSystemVersion=claim)
                self.assertEqual(self.failing(), expected)

    def test_exports_must_be_exactly_the_two_entry_points(self):
        trie, size = struct.unpack_from("<II", self.slices["x86_64"].data,
                                        self.command("x86_64", bc.LC_DYLD_INFO_ONLY) + 40)
        at = self.find("x86_64", b"plugMain", trie, trie + size)
        self.put("x86_64", at, b"plugMaim")
        self.assertEqual(self.failing(), {EXPORTS})

    def test_only_libsystem_may_be_loaded(self):
        at = self.find("x86_64", b"/usr/lib/libSystem.B.dylib\0")
        self.put("x86_64", at, b"/usr/lib/libc++.1.dylib\0\0\0\0")
        self.assertEqual(self.failing(), {IMPORTS})

    def test_an_import_missing_from_the_minimum_libsystem_fails(self):
        self.put("x86_64", self.find("x86_64", b"\0_malloc\0") + 1, b"_mallox")
        self.assertEqual(self.failing(), {IMPORTS})

    def test_one_flipped_byte_breaks_the_arm64_signature(self):
        text = self.slices["arm64"].section("__text")
        self.put("arm64", text.offset + 100, bytes([self.slices["arm64"].data[text.offset + 100] ^ 0x01]))
        self.assertEqual(self.failing(), {SIGNATURE})

    def test_unwind_entries_pointing_at_eh_frame_offset_0_fail(self):
        # What lld 14 wrote: every DWARF-mode arm64 entry pointed at __eh_frame offset 0, a CIE.
        functions, _ = bc.unwind_entries(self.slices["arm64"])
        dwarf = [(encoding, position) for _, encoding, position in functions
                 if encoding & bc.UNWIND_MODE_MASK == bc.UNWIND_DWARF_MODE["arm64"]]
        self.assertTrue(dwarf, "the arm64 slice has no DWARF-mode unwind entry to break")
        for encoding, position in dwarf:
            self.put("arm64", position, struct.pack("<I", encoding & ~bc.UNWIND_DWARF_OFFSET))
        self.assertEqual(self.failing(), {UNWIND, SIGNATURE})

    def test_exception_tables_must_lie_in_gcc_except_tab(self):
        cases = ["the section is gone", "an entry points into __text"]
        for name in cases:
            with self.subTest(name):
                self.restore()
                piece = self.slices["x86_64"]
                if name == "the section is gone":
                    self.put("x86_64", self.find("x86_64", b"__gcc_except_tab"), b"__gcc_except_taX")
                else:
                    _, lsdas = bc.unwind_entries(piece)
                    text = piece.section("__text").addr - piece.image_base
                    self.put("x86_64", lsdas[0][2] + 4, struct.pack("<I", text))
                self.assertEqual(self.failing(), {UNWIND})

    def test_info_plist_faults(self):
        cases = [
            ("an unsubstituted variable", {"CFBundleIdentifier": "${MACOSX_BUNDLE_GUI_IDENTIFIER}"}, {PLIST}),
            ("an executable that is not there", {"CFBundleExecutable": "Emberplate"}, {PLIST}),
            ("an application, not a bundle", {"CFBundlePackageType": "APPL"}, {PLIST}),
            ("not a property list", None, {PLIST, MINIMUM, IMPORTS}),
        ]
        for name, changes, expected in cases:
            with self.subTest(name):
                self.restore()
                if changes is None:
                    (self.bundle / "Contents" / "Info.plist").write_text("<plist><dict><key>x</key>")
                else:
                    self.edit_plist(**changes)
                self.assertEqual(self.failing(), expected)


if __name__ == "__main__":
    unittest.main()
