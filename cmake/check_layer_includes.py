#!/usr/bin/env python3
"""Checks that every source of the client includes only what its layer links.

The layer table (written by CMake, one line per folder: the folder, then what it may include)
says which top folders and libraries a folder's sources may name in an include. Files directly
in the source root belong to the folder ".". An include is checked when its first path element
is a folder or a library the table knows; "<Name>/Sim.h" of a stand-in needs "<Name>/Sim.h" in
the list. Includes found beside the including file, and those of outside packages, are not ours
to check. Exit status 1 with one line per offending include, file and line first.
"""

import argparse
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc"}


def read_table(path):
    table = {}
    for line in pathlib.Path(path).read_text(encoding="utf-8").splitlines():
        words = line.split()
        if not words or words[0].startswith("#"):
            continue
        table[words[0]] = set(words[1:])
    return table


def layer_of(source, root):
    parts = source.relative_to(root).parts
    return parts[0] if len(parts) > 1 else "."


def check(root, table):
    """Returns the offences as "file:line: text" lines, sorted by file."""
    root = pathlib.Path(root)
    folders = set(table) - {"."}
    known = folders | {name for allowed in table.values() for name in allowed if "/" not in name}
    offences = []
    for source in sorted(p for p in root.rglob("*") if p.suffix in SOURCE_SUFFIXES and p.is_file()):
        layer = layer_of(source, root)
        shown = source.relative_to(root).as_posix()
        if layer not in table:
            offences.append(f"{shown}:1: the folder {layer}/ has no library (add it to main/Brisvane/CMakeLists.txt)")
            continue
        allowed = table[layer]
        text = source.read_text(encoding="utf-8", errors="replace")
        for number, line in enumerate(text.splitlines(), start=1):
            match = INCLUDE.match(line)
            if not match:
                continue
            quote, name = match.groups()
            first, _, rest = name.partition("/")
            if not rest or first not in known:
                continue
            if quote == '"' and (source.parent / name).exists():
                continue
            if rest == "Sim.h" and first not in folders:
                if name not in allowed:
                    offences.append(f"{shown}:{number}: includes {name}, the test face of {first}: "
                                    f"only tests and the local platform link {first}Sim")
            elif first not in allowed:
                offences.append(f"{shown}:{number}: includes {name}, but {layer}/ does not link {first}/")
    return offences


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--sources", required=True, help="the client's source root (main/Brisvane)")
    parser.add_argument("--table", required=True, help="the layer table CMake wrote")
    args = parser.parse_args(argv)
    table = read_table(args.table)
    if not table:
        print(f"{args.table}: no layers in the table", file=sys.stderr)
        return 2
    offences = check(args.sources, table)
    for offence in offences:
        print(offence)
    if offences:
        print(f"{len(offences)} include(s) outside their layer")
        return 1
    print(f"includes of {len(table)} layers checked")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
