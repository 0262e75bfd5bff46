#!/usr/bin/env python3
"""Checks of the source tree that no compiler makes, run from CTest:

    check_hygiene.py format CLANG_FORMAT SOURCE_DIR
        every tracked C++ file is formatted as .clang-format says (clang-format
        --dry-run --Werror), so that a diff shows changes, not reformatting
    check_hygiene.py generated PYTHON SOURCE_DIR
        src/reports/shortest_tables.inc is what tools/shortest_tables.py writes,
        so that nobody's hand edit of the table goes unseen

Exit status 0 when the tree passes, 1 otherwise (naming each file at fault).
"""
import subprocess
import sys

CXX_PATTERNS = ("*.cpp", "*.h", "*.hpp", "*.cc", "*.inc")
# Each generated file and the command, run from the source root, that writes it.
GENERATED = {"src/reports/shortest_tables.inc": ["tools/shortest_tables.py"]}


def tracked(root):
    out = subprocess.run(["git", "-C", root, "ls-files", "-z", "--", *CXX_PATTERNS], check=True,
                         capture_output=True).stdout
    return [name for name in out.decode().split("\0") if name]


def check_format(clang_format, root):
    files = tracked(root)
    if not files:
        print("no tracked C++ files found under %s" % root)
        return 1
    faults = []
    for start in range(0, len(files), 200):
        batch = files[start:start + 200]
        try:
            run = subprocess.run([clang_format, "--dry-run", "--Werror", *batch], cwd=root,
                                 capture_output=True, text=True)
        except FileNotFoundError:
            print("%s cannot be run: install clang-format (Debian's clang-format-14)" % clang_format)
            return 1
        if run.returncode != 0:
            faults += sorted({line.split(":")[0] for line in run.stderr.splitlines()
                              if line.split(":")[0] in batch})
            if not faults:
                print(run.stderr)
                return 1
    for name in faults:
        print("%s is not formatted: run clang-format -i %s" % (name, name))
    print("%d tracked C++ files, %d not formatted" % (len(files), len(faults)))
    return 1 if faults else 0


def check_generated(python, root):
    faults = 0
    for path, command in GENERATED.items():
        written = subprocess.run([python, *command], cwd=root, check=True, capture_output=True).stdout
        with open("%s/%s" % (root, path), "rb") as f:
            if f.read() != written:
                print("%s differs from the output of %s: regenerate it" % (path, " ".join(command)))
                faults += 1
    return 1 if faults else 0


def main(argv):
    if len(argv) == 4 and argv[1] == "format":
        return check_format(argv[2], argv[3])
    if len(argv) == 4 and argv[1] == "generated":
        return check_generated(argv[2], argv[3])
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
