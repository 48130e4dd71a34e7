"""A library that calls into one it does not link fails to build (nimbrel_library)."""

import pathlib
import subprocess
import sys
import tempfile
import textwrap
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]

PROJECT = """\
cmake_minimum_required(VERSION 3.16)
project(UndeclaredLink CXX)
include({root}/cmake/NimbrelLibraries.cmake)
nimbrel_library(Low low.cpp)
nimbrel_library(High high.cpp)
if(DECLARED)
    target_link_libraries(High PRIVATE Low)
endif()
"""

SOURCES = {
    "low.cpp": "int LowValue() { return 1; }\n",
    "high.cpp": "int LowValue();\nint HighValue() { return LowValue() + 1; }\n",
}


class UndeclaredLink(unittest.TestCase):
    def build(self, declared):
        with tempfile.TemporaryDirectory() as folder:
            source = pathlib.Path(folder) / "src"
            source.mkdir()
            (source / "CMakeLists.txt").write_text(PROJECT.format(root=ROOT.as_posix()))
            for name, text in SOURCES.items():
                (source / name).write_text(textwrap.dedent(text))
            build = pathlib.Path(folder) / "build"
            configure = subprocess.run(["cmake", "-S", str(source), "-B", str(build),
                                        f"-DDECLARED={'ON' if declared else 'OFF'}"],
                                       capture_output=True, text=True)
            self.assertEqual(configure.returncode, 0, configure.stdout + configure.stderr)
            return subprocess.run(["cmake", "--build", str(build)], capture_output=True, text=True)

    def test_a_declared_link_builds(self):
        result = self.build(declared=True)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_an_undeclared_link_fails_naming_the_symbol(self):
        result = self.build(declared=False)
        self.assertNotEqual(result.returncode, 0, result.stdout)
        self.assertIn("undefined reference", result.stdout + result.stderr)
        self.assertIn("LowValue", result.stdout + result.stderr)


if __name__ == "__main__":
    sys.dont_write_bytecode = True
    unittest.main()
