#!/usr/bin/env python3
"""The modules' dependency arrows, checked on every #include "module/..." of the sources.

The modules of src/ all include through the one src/ root, so the compiler cannot stop a
wrong arrow; this does. Run from CTest:

    check_layering.py SOURCE_DIR     every include of src/, app/, tools/, tests/, bench/
    check_layering.py --self-test    plants wrong includes in a scratch tree, one at a
                                     time, and fails unless each is caught

Exit status 0 when every include follows the rules, 1 otherwise (one line per fault).
"""
import os
import re
import sys
import tempfile

MODULES = ("text", "console", "screens", "ephemeris", "civil", "almanac", "reports", "mainflow")
ALL = set(MODULES)

# What each module may include besides itself and the text module, which uses nothing
# and which every module may use: console, ephemeris and civil time stand alone (civil
# time holds the numbered zones itself; the ephemeris takes the pass's zone as plain
# numbers), screens draws on the console, reports print ephemeris results and clock
# times on the console, and the main flow uses all of them (the almanac for an
# observation's day, which the batch tool and the web page's chart share). The almanac
# searches the ephemeris's positions and shows its times on the civil clocks.
MODULE_USES = {
    "text": set(),
    "console": set(),
    "screens": {"console"},
    "ephemeris": set(),
    "civil": set(),
    "almanac": {"ephemeris", "civil"},
    "reports": {"console", "ephemeris", "civil"},
    "mainflow": {"console", "screens", "ephemeris", "civil", "almanac", "reports"},
}

# The folders outside src/ and what they may include. The interactive program wires a
# backend to the main flow; the batch tool also reads the ephemeris state and prints
# its pages; the screen-library tools know the library format and the code page.
# Tests and benchmarks of a module include that module and what it uses, and may drive it
# through the main flow (a whole pass runs through its dispatch); the ephemeris's also
# take the numbered zones' table for the passes they run. The batch tool's tests, the
# shared helpers and the end-to-end tests take whatever they need.
FOLDER_USES = {
    "app/skymerion": {"console", "civil", "mainflow"},
    "app/print": {"console", "ephemeris", "civil", "almanac", "reports", "mainflow"},
    "app/web": {"console", "civil", "mainflow"},
    "tools": {"console", "screens"},
    "tests/print": ALL,
    "tests/skymerion": {"console", "mainflow"},
    "tests/web": {"console", "civil", "mainflow"},
    "tests/support": ALL,
    "tests/e2e": ALL,
    "tests/accuracy": ALL,
    "bench/print": ALL,
}
for module in MODULES:
    FOLDER_USES["src/" + module] = {module} | MODULE_USES[module]
    FOLDER_USES["tests/" + module] = {module, "mainflow"} | MODULE_USES[module]
    FOLDER_USES["bench/" + module] = {module, "mainflow"} | MODULE_USES[module]
FOLDER_USES["tests/ephemeris"] |= {"civil"}
FOLDER_USES["bench/ephemeris"] |= {"civil"}
for folder in FOLDER_USES:
    if folder != "src/text":
        FOLDER_USES[folder] = FOLDER_USES[folder] | {"text"}

# A module's inside: headers that only the module itself, its tests and its benchmarks
# include. Other modules go through the module's public headers.
INTERNAL = {
    "ephemeris/angles.h": "ephemeris",
    "ephemeris/horizon.h": "ephemeris",
    "civil/rules.h": "civil",
    "civil/tzif.h": "civil",
    "reports/digit_pairs.h": "reports",
}

# The console's backends. Only the console itself, the apps that choose a backend, the
# tests and the benchmarks name one; the modules above it work on the Console interface
# and never know which backend they run on.
BACKENDS = ("console/terminal.h", "console/virtual_console.h", "console/fake_clock.h",
            "console/web_console.h")
BACKEND_USERS = ("src/console", "app/", "tests/", "bench/")

TOP_FOLDERS = ("src", "app", "tools", "tests", "bench")
INCLUDE = re.compile(r'^\s*#\s*include\s*"(([a-z_]+)/[^"]+)"')
SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inc")


def folder_of(path):
    """The rule's folder for a file path relative to the source root, or None."""
    parts = path.split("/")
    if parts[0] == "tools":
        return "tools"
    if len(parts) >= 3:
        key = parts[0] + "/" + parts[1]
        if key in FOLDER_USES:
            return key
        if parts[0] == "app":
            return "app/*"
    return None


def allowed(folder):
    # An app the rules do not name yet only wires a backend to the main flow.
    return {"text", "console", "mainflow"} if folder == "app/*" else FOLDER_USES[folder]


def check(root):
    faults = []
    for top in TOP_FOLDERS:
        for directory, subdirs, files in os.walk(os.path.join(root, top)):
            subdirs.sort()
            for name in sorted(files):
                if not name.endswith(SUFFIXES):
                    continue
                full = os.path.join(directory, name)
                path = os.path.relpath(full, root).replace(os.sep, "/")
                with open(full, encoding="utf-8", errors="replace") as f:
                    lines = f.read().splitlines()
                folder = folder_of(path)
                for number, line in enumerate(lines, 1):
                    m = INCLUDE.match(line)
                    if not m or m.group(2) not in MODULES:
                        continue
                    header, module = m.group(1), m.group(2)
                    where = "%s:%d: includes \"%s\"" % (path, number, header)
                    if folder is None:
                        faults.append(where + ", but no rule says what %s may include"
                                      % os.path.dirname(path))
                        continue
                    if module not in allowed(folder):
                        faults.append(where + ": %s may include only %s"
                                      % (folder, ", ".join(sorted(allowed(folder)))))
                    owner = INTERNAL.get(header)
                    if owner and folder not in ("src/" + owner, "tests/" + owner,
                                                "bench/" + owner):
                        faults.append(where + ", which is internal to %s" % owner)
                    if header in BACKENDS and not path.startswith(BACKEND_USERS):
                        faults.append(where + ", a console backend: use console/console.h")
    return faults


# Each planted file and the fault it must raise (one per arrow kind the rules forbid).
PLANTS = [
    ("src/console/planted.cpp", "mainflow/program.h", "src/console may include only"),
    ("src/ephemeris/planted.cpp", "console/display.h", "src/ephemeris may include only"),
    ("src/screens/planted.h", "reports/texts.h", "src/screens may include only"),
    ("src/reports/planted.cpp", "screens/library.h", "src/reports may include only"),
    ("src/reports/planted.cpp", "ephemeris/angles.h", "internal to ephemeris"),
    ("src/mainflow/planted.cpp", "console/virtual_console.h", "a console backend"),
    ("app/skymerion/planted.cpp", "ephemeris/state.h", "app/skymerion may include only"),
    ("tools/planted.cpp", "mainflow/dispatch.h", "tools may include only"),
    ("tests/console/planted.cpp", "ephemeris/state.h", "tests/console may include only"),
    ("src/almanac/planted.cpp", "mainflow/observation.h", "src/almanac may include only"),
    ("src/civil/planted.cpp", "almanac/almanac.h", "src/civil may include only"),
    ("src/civil/planted.h", "ephemeris/state.h", "src/civil may include only"),
    ("src/text/planted.cpp", "console/console.h", "src/text may include only"),
    ("src/newmodule/planted.cpp", "console/console.h", "no rule says"),
]


def self_test():
    failures = 0
    with tempfile.TemporaryDirectory() as root:
        def plant(path, text):
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w") as f:
                f.write(text)

        # A clean tree with one allowed include of every kind passes.
        plant("src/mainflow/ok.cpp", '#include "reports/pages.h"\n#include "console/console.h"\n')
        plant("tests/ephemeris/ok.cpp", '#include "ephemeris/angles.h"\n#include "mainflow/dispatch.h"\n')
        plant("app/skymerion/ok.cpp", '#include "console/terminal.h"\n')
        plant("tests/screens/ok.cpp", '#include "fuzz/fuzz_entry.h"\n')
        plant("src/ephemeris/ok.cpp", '#include "text/text.h"\n')
        if check(root):
            print("self-test: a clean tree was refused: %s" % check(root))
            failures += 1
        for path, header, expected in PLANTS:
            plant(path, '// planted\n#include "%s"\n' % header)
            faults = check(root)
            os.remove(os.path.join(root, path))
            if len(faults) != 1 or expected not in faults[0]:
                print("self-test: %s including %s gave %s, expected one fault naming \"%s\""
                      % (path, header, faults, expected))
                failures += 1
    print("self-test: %d planted includes, %d not caught as expected" % (len(PLANTS), failures))
    return 1 if failures else 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    if len(argv) != 2:
        print(__doc__)
        return 2
    faults = check(argv[1])
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
