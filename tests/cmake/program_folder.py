"""The program folder holds only what the build made: the tests leave it as they found it.

    program_folder.py record <folder> <listing>   writes the folder's listing before the tests
    program_folder.py compare <folder> <listing>  fails naming what was added, removed or changed
"""

import os
import sys


def listing(folder):
    """Every file, link and folder below the folder (and the folder itself) with its kind, size and
    time of change. A folder's time changes whenever a file is made, removed or renamed in it, so a
    test that wrote beside the program and cleaned up after itself shows too: copies of it running
    at once, or other tests, meet what it wrote meanwhile."""
    entries = {".": f"folder {os.lstat(folder).st_mtime_ns}"}
    for root, dirs, files in os.walk(folder):
        for name in dirs + files:
            path = os.path.join(root, name)
            info = os.lstat(path)
            relative = os.path.relpath(path, folder)
            if os.path.isdir(path) and not os.path.islink(path):
                entries[relative] = f"folder {info.st_mtime_ns}"
            else:
                entries[relative] = f"{info.st_size} {info.st_mtime_ns}"
    return entries


def differences(before, after):
    lines = [f"added: {name}" for name in sorted(after.keys() - before.keys())]
    lines += [f"removed: {name}" for name in sorted(before.keys() - after.keys())]
    for name in sorted(before.keys() & after.keys()):
        if before[name] == after[name]:
            continue
        folder = before[name].startswith("folder ") and after[name].startswith("folder ")
        lines.append(f"changed: {name}" + (" (something was made or removed in it)" if folder else ""))
    return lines


def main(argv):
    if len(argv) != 4 or argv[1] not in ("record", "compare"):
        print(__doc__, file=sys.stderr)
        return 2
    mode, folder, saved = argv[1:]
    now = listing(folder)
    if mode == "record":
        with open(saved, "w", encoding="utf-8") as out:
            for name in sorted(now):
                out.write(f"{now[name]}\t{name}\n")
        return 0
    before = {}
    with open(saved, encoding="utf-8") as recorded:
        for line in recorded:
            state, name = line.rstrip("\n").split("\t", 1)
            before[name] = state
    found = differences(before, now)
    if found:
        print(f"The tests wrote into the program folder {folder}:")
        print("\n".join(found))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
