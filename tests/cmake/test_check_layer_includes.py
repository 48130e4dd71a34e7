"""The layer include check against small source trees made for each case."""

import pathlib
import subprocess
import sys
import tempfile
import textwrap
import unittest

SCRIPT = pathlib.Path(__file__).resolve().parents[2] / "cmake" / "check_layer_includes.py"
sys.path.insert(0, str(SCRIPT.parent))
sys.dont_write_bytecode = True  # nothing written into the source tree
import check_layer_includes  # noqa: E402

# Low is linked by High, High by the main folder; vbl is a library with a test face.
TABLE = """\
# folder, then what its sources may include
Low Low vbl
High High Low vbl
. . High Low vbl vbl/Sim.h
"""


class Tree:
    def __init__(self, files):
        self.dir = tempfile.TemporaryDirectory()
        self.root = pathlib.Path(self.dir.name) / "src"
        for name, text in files.items():
            path = self.root / name
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(textwrap.dedent(text))
        self.table = pathlib.Path(self.dir.name) / "table.txt"
        self.table.write_text(TABLE)

    def check(self):
        return check_layer_includes.check(self.root, check_layer_includes.read_table(self.table))

    def run(self):
        return subprocess.run([sys.executable, str(SCRIPT), "--sources", str(self.root), "--table", str(self.table)],
                              capture_output=True, text=True)


CLEAN = {
    "Low/Base.h": '#include "vbl/DPrintLog.h"\n#include <QString>\n#include <openssl/evp.h>\n',
    "Low/Base.cpp": '#include "Low/Base.h"\n#include "Base.h"\n',
    "High/Part/Item.h": '#include "Low/Base.h"\n',
    "High/Top.cpp": '#include "High/Part/Item.h"\n#include "Part/Item.h"\n',
    "Main.cpp": '#include "High/Part/Item.h"\n#include "vbl/Sim.h"\n',
}


class CheckLayerIncludes(unittest.TestCase):
    def tree(self, files):
        tree = Tree(files)
        self.addCleanup(tree.dir.cleanup)
        return tree

    def test_a_tree_that_keeps_its_layers_passes(self):
        tree = self.tree(CLEAN)
        self.assertEqual(tree.check(), [])
        result = tree.run()
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_offending_includes_are_named_with_file_and_line(self):
        cases = [
            # (file, text, expected offence)
            ("Low/Up.cpp", '#include "Low/Base.h"\n#include "High/Top.h"\n',
             "Low/Up.cpp:2: includes High/Top.h, but Low/ does not link High/"),
            ("Low/Angle.h", "#include <High/Top.h>\n", "Low/Angle.h:1: includes High/Top.h, but Low/ does not link High/"),
            ("Low/Deep/Inner.cpp", '  #  include "High/Top.h"\n',
             "Low/Deep/Inner.cpp:1: includes High/Top.h, but Low/ does not link High/"),
            ("High/Test.cpp", '#include "vbl/Sim.h"\n',
             "High/Test.cpp:1: includes vbl/Sim.h, the test face of vbl: only tests and the local platform link vblSim"),
            ("Stray/New.cpp", '#include "Low/Base.h"\n',
             "Stray/New.cpp:1: the folder Stray/ has no library (add it to main/Brisvane/CMakeLists.txt)"),
        ]
        for name, text, expected in cases:
            with self.subTest(name=name):
                tree = self.tree({**CLEAN, name: text})
                self.assertEqual(tree.check(), [expected])

    def test_the_command_fails_on_a_planted_upward_include(self):
        tree = self.tree({**CLEAN, "Low/Base.cpp": '#include "Low/Base.h"\n#include "High/Part/Item.h"\n'})
        result = tree.run()
        self.assertEqual(result.returncode, 1)
        self.assertIn("Low/Base.cpp:2: includes High/Part/Item.h, but Low/ does not link High/", result.stdout)

    def test_an_empty_table_is_an_error_not_a_pass(self):
        tree = self.tree(CLEAN)
        tree.table.write_text("# nothing\n")
        self.assertEqual(tree.run().returncode, 2)


if __name__ == "__main__":
    unittest.main()
