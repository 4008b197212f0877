#!/usr/bin/env python3
"""Holds every #include of the project's own sources against the library line, and the tree
against what the build compiles.

Each folder may include its own headers and those of the folders below it on the line; the
platform's headers (SDL, libpng, vorbis, zlib, GTK, POSIX, ...) only where the table below
lets them in; kit/internal/ only from the kit itself and its own tests; kit/testing/ (the testing
library) only from its own files, tests, benchmarks and the demo, never from the kit proper. Every .c, .cc and .cpp
file of the tree must be compiled by the build, as its compile_commands.json lists it (by
default a scratch configure with clang and the fuzz harnesses, so that every target is in it;
`--build DIR` reads configured builds instead), and every header must be included from a
compiled source, directly or through other headers. No source is compiled into two targets of
one build (but for the fuzz harnesses' instrumented copy of the archive), so that the play and
the test command, which share build/, compile each file once. Prints each break of a rule and
exits 1; `--table` prints the rules, `--self-test` plants wrong includes, unbuilt files and
files built twice in scratch trees and checks that each is refused.
"""

import argparse
import json
import os
import shutil
import re
import shlex
import subprocess
import sys
import tempfile

# The library line, lowest first: a library may include its own folder and every lower one.
LINE = [
    ["random"],
    ["kit"],
    ["layout"],
    ["records", "archive"],
    ["game/shell"],
    ["game/play"],
    ["title"],
    ["startup"],
    ["app", "keyconfig"],
]

# Folders beside the line, with what they may include besides themselves.
BESIDE = {
    # The asset generator: the picture table and the encoders, not the kit.
    "tools": ["layout"],
    # A program that shows the kit's drawing and sound.
    "demo": ["random", "kit"],
    # The whole-game harness drives the program through its title screen.
    "tests/harness": [f for level in LINE[:-1] for f in level] + ["app"],
}

# What a folder of tests/ or bench/ tests, where that is not the library of its name: it may
# include those libraries, what they may include, and the tests' own folders of all of them.
TESTED = {
    # The title's tests and the frame benchmarks run the whole game in their own process.
    "tests/title": ["title", "app"],
    "bench/game": ["game/shell", "game/play", "app"],
    "tests/fuzz": ["archive"],
    "bench/window": ["kit"],
    "tests/support": [],
}

# Test code that every folder of tests/ and bench/ may include.
TEST_SHARED = ["tests/support"]

# The folders of tests/ and bench/ that run whole games with the harness's player or its fixed start.
HARNESS_USERS = ["tests/game/play", "tests/title", "bench/game"]

# Headers of the platform and of the libraries the project builds on, by group.
GROUPS = {
    "sdl": [r"SDL\.h", r"SDL_\w+\.h", r"SDL2/.*"],
    "png": [r"png\.h", r"pngconf\.h"],
    "zlib": [r"zlib\.h"],
    "vorbis": [r"vorbis/.*", r"ogg/.*"],
    "freetype": [r"ft2build\.h", r"freetype/.*"],
    "gtk": [r"gtk/.*", r"gdk/.*", r"glib\.h", r"glib/.*", r"gio/.*"],
    "posix": [r"unistd\.h", r"fcntl\.h", r"sys/.*", r"dirent\.h", r"fnmatch\.h", r"poll\.h",
              r"pthread\.h", r"dlfcn\.h", r"pwd\.h", r"grp\.h", r"spawn\.h", r"termios\.h", r"glob\.h"],
    "intrinsics": [r"\w*intrin\.h"],
    "gtest": [r"gtest/.*", r"gmock/.*"],
    "benchmark": [r"benchmark/.*"],
}

# Which groups each folder may include; a folder of tests/ or bench/ also takes its own group
# (gtest or benchmark). Everything else: the C and C++ standard headers only.
PLATFORM = {
    "kit": ["sdl", "png", "vorbis", "posix", "intrinsics"],
    "keyconfig": ["gtk"],
    "tools": ["png", "vorbis", "freetype"],
    "tests/support": ["png", "vorbis", "posix"],
    "tests/kit": ["sdl", "zlib", "posix"],
    "tests/keyconfig": ["posix"],
    "tests/app": ["posix"],
    "tests/game/play": ["posix"],
    "tests/archive": ["posix"],
    "tests/records": ["posix"],
    "tests/tools": ["vorbis"],
    "bench/archive": ["zlib"],
    "bench/kit": ["posix"],
    "bench/game": ["posix"],
    "bench/window": ["sdl"],
}

# Folders whose files none but the kit (and its own tests) include, and folders only their own
# files and some others may include. The kit's testing library is kit/testing/: the kit proper
# never includes it, so that the shipped programs carry none of it.
PRIVATE = {"kit/internal": ["kit", "tests/kit"]}
RESTRICTED = {"kit/testing": ["demo", "tests/*", "bench/*"]}

STANDARD = set("""
algorithm any array atomic barrier bit bitset cassert cctype cerrno cfenv cfloat charconv chrono
cinttypes climits clocale cmath codecvt compare complex concepts condition_variable coroutine
csetjmp csignal cstdarg cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype deque
exception execution expected filesystem format forward_list fstream functional future
initializer_list iomanip ios iosfwd iostream istream iterator latch limits list locale map memory
memory_resource mutex new numbers numeric optional ostream queue random ranges ratio regex
scoped_allocator semaphore set shared_mutex source_location span sstream stack stdexcept
stop_token streambuf string string_view syncstream system_error thread tuple type_traits
typeindex typeinfo unordered_map unordered_set utility valarray variant vector version
assert.h ctype.h errno.h fenv.h float.h inttypes.h limits.h locale.h math.h setjmp.h signal.h
stdarg.h stddef.h stdint.h stdio.h stdlib.h string.h time.h uchar.h wchar.h wctype.h
""".split())

# Targets that compile other targets' sources again on purpose: the fuzz harnesses' copy of the
# archive, built with the fuzzer's instrumentation, which the game's own archive must not carry.
INSTRUMENTED_COPIES = ["fuzz_archive"]

COMPILED_SUFFIXES = (".cpp", ".cc", ".c")
SOURCE_SUFFIXES = COMPILED_SUFFIXES + (".h", ".hpp")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')


def line_table():
    """Each library of the line and beside it: the folders it may include besides itself."""
    table = {}
    below = []
    for level in LINE:
        for folder in level:
            table[folder] = list(below)
        below += level
    for folder, uses in BESIDE.items():
        table[folder] = list(uses)
    return table


def library_of(path, table):
    """The library of the table a path lies in, the deepest that holds it; None outside."""
    best = None
    for folder in table:
        if path.startswith(folder + "/") and (best is None or len(folder) > len(best)):
            best = folder
    return best


def folder_of(path, table):
    """The folder of the table a file belongs to: a library, or tests/<f> and bench/<f>, where f is
    the library the file's path names below tests/ or bench/ (game/shell of
    tests/game/shell/X.cpp), or else the folder's first part; None outside."""
    parts = path.split("/")
    if parts[0] in ("tests", "bench") and len(parts) > 2:
        library = library_of(path.partition("/")[2], table)
        return parts[0] + "/" + (library or parts[1])
    return library_of(path, table)


def allowed_folders(folder, table):
    """The folders a folder may include, itself among them; None for a folder the table lacks."""
    if folder in table:
        return [folder] + table[folder]
    name = folder.partition("/")[2]
    tested = TESTED.get(folder, [name] if name in table else None)
    if tested is None:
        return None
    libraries = []
    for library in tested:
        libraries += [library] + table[library]
    uses = [folder, "tests/" + name] + TEST_SHARED
    if folder in HARNESS_USERS:
        uses.append("tests/harness")
    uses += [f for library in libraries for f in (library, "tests/" + library)]
    return list(dict.fromkeys(uses))


def matches(folder, patterns):
    return any(folder == p or (p.endswith("/*") and folder.startswith(p[:-1])) for p in patterns)


def group_of(header):
    for group, patterns in GROUPS.items():
        if any(re.fullmatch(p, header) for p in patterns):
            return group
    return None


def resolve(root, path, header):
    """The included project file, relative to the root; None when it is not the project's."""
    candidates = [os.path.dirname(path), "", "tests", "tests/harness"]
    for base in candidates:
        relative = os.path.normpath(os.path.join(base, header))
        if not relative.startswith("..") and os.path.isfile(os.path.join(root, relative)):
            return relative.replace(os.sep, "/")
    return None


def check_include(root, path, header, quoted, table):
    """What is wrong with one include, or None."""
    folder = folder_of(path, table)
    target = resolve(root, path, header)
    if target is not None:
        target_folder = folder_of(target, table)
        uses = allowed_folders(folder, table)
        for private, owners in PRIVATE.items():
            if target.startswith(private + "/") and not matches(folder, owners):
                return f"{private}/ is the kit's own: use kit/testing/"
        for restricted, users in RESTRICTED.items():
            if (target.startswith(restricted + "/") and not path.startswith(restricted + "/")
                    and not matches(folder, users)):
                return f"{restricted}/ is for its own files, {', '.join(users)} only"
        if target_folder is None:
            return f"{target} lies in no folder of the table"
        if target_folder not in uses:
            return f"{folder} may not include {target_folder} (it may: {', '.join(uses)})"
        return None
    if quoted:
        return f'"{header}" is no file of the project'
    if header in STANDARD:
        return None
    group = group_of(header)
    if group is None:
        return f"<{header}> is in no group of headers: add it to GROUPS"
    own = {"tests": "gtest", "bench": "benchmark"}.get(folder.split("/")[0])
    if group != own and group not in PLATFORM.get(folder, []):
        return f"{folder} may not include {group} headers (<{header}>)"
    return None


def source_files(root):
    try:
        listed = subprocess.run(
            ["git", "-C", root, "ls-files", "--cached", "--others", "--exclude-standard"],
            check=True, capture_output=True, text=True).stdout.split("\n")
    except (OSError, subprocess.CalledProcessError):
        listed = []
        for base, folders, files in os.walk(root):
            folders[:] = [f for f in folders if not f.startswith((".", "build"))]
            listed += [os.path.relpath(os.path.join(base, f), root) for f in files]
    return sorted(p for p in listed if p.endswith(SOURCE_SUFFIXES)
                  and os.path.isfile(os.path.join(root, p)))


def includes_of(root, path):
    """(line number, header, quoted) of each #include of a file."""
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
        for number, text in enumerate(source, 1):
            match = INCLUDE.match(text)
            if match:
                yield number, match.group(2), match.group(1) == '"'


def check_includes(root):
    """Every include that breaks the rules, as 'path:line: reason'."""
    table = line_table()
    problems = []
    for path in source_files(root):
        folder = folder_of(path, table)
        if folder is None or allowed_folders(folder, table) is None:
            problems.append(f"{path}: its folder is not in the table of scripts/check-layers.py")
            continue
        for number, header, quoted in includes_of(root, path):
            reason = check_include(root, path, header, quoted, table)
            if reason:
                problems.append(f"{path}:{number}: {reason}")
    return problems


def configure_scratch(root, build):
    """Configures the tree into `build` with every target in it; None, or why it failed."""
    if shutil.which("clang++") is None or shutil.which("cmake") is None:
        return "needs cmake and clang (bash scripts/setup.sh --dev), or --build DIR"
    generator = ["-G", "Ninja"] if shutil.which("ninja") else []
    command = ["cmake", "-S", root, "-B", build, *generator, "-DCMAKE_C_COMPILER=clang",
               "-DCMAKE_CXX_COMPILER=clang++", "-DCMAKE_EXPORT_COMPILE_COMMANDS=ON",
               "-DTILEFALL_TESTS=ON", "-DTILEFALL_BENCH=ON", "-DTILEFALL_FUZZ=ON"]
    result = subprocess.run(command, capture_output=True, text=True)
    if result.returncode != 0:
        return "configure failed:\n" + (result.stderr.strip() or result.stdout.strip())
    return None


def compile_entries(root, build):
    """(source relative to the root, entry) of each compile in a build's compile_commands.json
    of a file of the tree."""
    base = os.path.realpath(root)
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        for entry in json.load(f):
            path = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
            relative = os.path.relpath(path, base)
            if not relative.startswith(".."):
                yield relative.replace(os.sep, "/"), entry


def compiled_sources(root, builds):
    """The tree's files that the builds' compile_commands.json compile, relative to the root."""
    return {path for build in builds for path, _ in compile_entries(root, build)}


def target_of(entry):
    """The target a compile builds into, as its object file names it
    (-o .../CMakeFiles/<target>.dir/...); None when it names none."""
    output = entry.get("output")
    if output is None:
        arguments = entry.get("arguments") or shlex.split(entry.get("command", ""))
        for flag, value in zip(arguments, arguments[1:]):
            if flag == "-o":
                output = value
    match = re.search(r"CMakeFiles[/\\]([^/\\]+)\.dir[/\\]", output or "")
    return match.group(1) if match else None


def check_compiled_once(root, build):
    """Every file of the tree that one build compiles into two targets, as 'path: reason'."""
    targets = {}
    problems = []
    for path, entry in compile_entries(root, build):
        target = target_of(entry)
        if target is None:
            problems.append(f"{path}: its object file in {build} names no target")
        elif target not in INSTRUMENTED_COPIES:
            targets.setdefault(path, []).append(target)
    for path, names in sorted(targets.items()):
        if len(names) > 1:
            problems.append(f"{path}: compiled into {', '.join(sorted(names))} (make it a library"
                            " that they link, so that it is compiled once)")
    return problems


def reached_headers(root, compiled):
    """The project's files that compiled sources include, directly or through headers."""
    reached = set()
    waiting = list(compiled)
    while waiting:
        path = waiting.pop()
        if not os.path.isfile(os.path.join(root, path)):
            continue
        for _, header, _ in includes_of(root, path):
            target = resolve(root, path, header)
            if target is not None and target not in reached:
                reached.add(target)
                waiting.append(target)
    return reached


def check_built(root, compiled):
    """Every file of the tree that the build leaves out, as 'path: reason'."""
    reached = reached_headers(root, compiled)
    problems = []
    for path in source_files(root):
        if path.endswith(COMPILED_SUFFIXES):
            if path not in compiled:
                problems.append(f"{path}: the build compiles it in no target (list it in its"
                                " folder's CMakeLists.txt)")
        elif path not in reached:
            problems.append(f"{path}: no compiled source includes it")
    return problems


def check(root, builds=None):
    """Every broken rule: the includes, then what the build leaves out."""
    problems = check_includes(root)
    if builds:
        missing = [b for b in builds if not os.path.isfile(os.path.join(b, "compile_commands.json"))]
        if missing:
            return problems + [f"{b}: no compile_commands.json (configure it first)" for b in missing]
        twice = [p for b in builds for p in check_compiled_once(root, b)]
        return problems + check_built(root, compiled_sources(root, builds)) + twice
    with tempfile.TemporaryDirectory(prefix="check-layers-") as build:
        failure = configure_scratch(root, build)
        if failure:
            return problems + [failure]
        return (problems + check_built(root, compiled_sources(root, [build])) +
                check_compiled_once(root, build))


def print_table():
    table = line_table()
    print("Library line and the folders beside it (each may include itself and):")
    for folder, uses in table.items():
        print(f"  {folder:14} {' '.join(uses) or '-'}")
    print("tests/<f>, bench/<f>: the library f (or those below), what it may include, the tests'"
          " folders of all of them, " + ", ".join(TEST_SHARED))
    for folder, tested in TESTED.items():
        print(f"  {folder:16} {' '.join(tested) or '-'}")
    print(f"tests/harness only from: {', '.join(HARNESS_USERS)}")
    print("Platform headers (besides the standard ones; tests take gtest, bench benchmark):")
    for folder, groups in PLATFORM.items():
        print(f"  {folder:16} {' '.join(groups)}")
    for private, owners in PRIVATE.items():
        print(f"{private}/ only from: {', '.join(owners)}")
    for restricted, users in RESTRICTED.items():
        print(f"{restricted}/ only from: its own files, {', '.join(users)}")
    print("Every .c/.cc/.cpp file is compiled by the build; every header is included from one.")
    print("No file is compiled into two targets of one build, but by "
          + ", ".join(INSTRUMENTED_COPIES) + ".")


# Planted files: (path, its include, whether the check must refuse it).
SELF_TEST_CASES = [
    ("kit/Good.cpp", '"random/Random.h"', False),
    ("kit/Up.cpp", '"title/TitleScreen.h"', True),
    ("records/Side.cpp", '"archive/Archive.h"', True),
    ("game/shell/Up.cpp", '"game/play/GameScreen.h"', True),
    ("game/play/Down.cpp", '"game/shell/MainState.h"', False),
    ("layout/Sdl.cpp", "<SDL.h>", True),
    ("title/Posix.cpp", "<unistd.h>", True),
    ("kit/Posix.cpp", "<unistd.h>", False),
    ("app/Unknown.cpp", "<curl/curl.h>", True),
    ("app/Missing.cpp", '"app/Nothing.h"', True),
    ("tests/records/Internal.cpp", '"kit/internal/KitState.h"', True),
    ("tests/kit/Internal.cpp", '"kit/internal/KitState.h"', False),
    ("bench/kit/Internal.cpp", '"kit/internal/KitState.h"', True),
    ("tests/kit/Testing.cpp", '"kit/testing/KitTesting.h"', False),
    ("title/Testing.cpp", '"kit/testing/KitTesting.h"', True),
    ("kit/Sound.cpp", '"kit/testing/SoundTesting.h"', True),
    ("kit/testing/SoundTesting.cpp", '"kit/testing/SoundTesting.h"', False),
    ("kit/testing/KitTesting.cpp", '"kit/internal/KitState.h"', False),
    ("tests/harness/Start.cpp", '"kit/testing/KitTesting.h"', False),
    ("bench/kit/Testing.cpp", '"kit/testing/KitTesting.h"', False),
    ("tests/records/Up.cpp", '"game/play/GameScreen.h"', True),
    ("tests/game/play/Fixture.cpp", '"support/TempFolder.h"', False),
    ("tests/game/play/Gtest.cpp", "<gtest/gtest.h>", False),
    ("tests/game/play/Posix.cpp", "<unistd.h>", False),
    ("tests/game/play/Screen.cpp", '"game/play/GameScreen.h"', False),
    ("tests/game/play/Shell.cpp", '"game/shell/MainState.h"', False),
    ("tests/game/play/Own.cpp", '"GameFixture.h"', False),
    ("tests/game/play/Title.cpp", '"title/TitleScreen.h"', True),
    ("tests/game/shell/Shell.cpp", '"game/shell/MainState.h"', False),
    ("tests/game/shell/Up.cpp", '"game/play/GameScreen.h"', True),
    ("tests/game/shell/Fixture.cpp", '"game/play/GameFixture.h"', True),
    ("tests/game/shell/Player.cpp", '"AutoPlayer.h"', True),
    ("tests/game/shell/Posix.cpp", "<unistd.h>", True),
    ("tests/game/Stray.cpp", "<vector>", True),
    ("tests/title/Fixture.cpp", '"game/play/GameFixture.h"', False),
    ("bench/kit/Gtest.cpp", "<gtest/gtest.h>", True),
    ("tools/Up.cpp", '"records/SaveData.h"', True),
    ("tools/Kit.cpp", '"kit/Kit.h"', True),
    ("tools/Png.cpp", "<png.h>", False),
    ("tools/Testing.cpp", '"kit/testing/KitTesting.h"', True),
    ("demo/Kit.cpp", '"kit/Kit.h"', False),
    ("demo/Testing.cpp", '"kit/testing/KitTesting.h"', False),
    ("demo/Up.cpp", '"records/SaveData.h"', True),
    ("demo/Sdl.cpp", "<SDL.h>", True),
    ("tests/records/Harness.cpp", '"harness/TitleKeys.h"', True),
    ("tests/records/Player.cpp", '"AutoPlayer.h"', True),
    ("tests/game/play/Player.cpp", '"AutoPlayer.h"', False),
    ("bench/game/Keys.cpp", '"TitleKeys.h"', False),
    ("tests/harness/Up.cpp", '"title/TitleScreen.h"', False),
    ("tests/harness/Tool.cpp", '"keyconfig/keyConfigDlg.h"', True),
    ("startup/Down.cpp", '"archive/Archive.h"', False),
    ("startup/Up.cpp", '"app/GameProgram.h"', True),
    ("startup/Posix.cpp", "<unistd.h>", True),
    ("title/Folder.cpp", '"startup/GameFolder.h"', True),
    ("keyconfig/Folder.cpp", '"startup/GameFolder.h"', False),
    ("app/Folder.cpp", '"startup/GameFolder.h"', False),
    ("tests/keyconfig/Assets.cpp", '"tests/startup/GameAssetFiles.h"', False),
    ("tests/archive/Assets.cpp", '"tests/startup/GameAssetFiles.h"', True),
    ("nowhere/File.cpp", "<vector>", True),
]

SELF_TEST_HEADERS = [
    "random/Random.h", "title/TitleScreen.h", "archive/Archive.h", "game/play/GameScreen.h",
    "game/shell/MainState.h", "kit/Kit.h", "kit/internal/KitState.h", "kit/testing/KitTesting.h",
    "kit/testing/SoundTesting.h",
    "records/SaveData.h", "tests/support/TempFolder.h", "tests/harness/TitleKeys.h",
    "tests/harness/AutoPlayer.h", "keyconfig/keyConfigDlg.h", "tests/game/play/GameFixture.h",
    "startup/GameFolder.h", "app/GameProgram.h", "tests/startup/GameAssetFiles.h"]

# Planted files for the build's list: (path, whether the check must refuse it). The scratch
# project below compiles the first, the last three and the header the first includes.
SELF_TEST_BUILT = [
    ("kit/Listed.cpp", False),
    ("kit/Used.h", False),
    ("kit/Unused.h", True),
    ("kit/Commented.cpp", True),
    ("tests/records/SaveDataTest.cpp", True),
    ("app/Tilefall2.cpp", True),
    ("kit/random.cpp", True),
    ("keyconfig/main.c", True),
    ("game/play/GameScreen.c", True),
    ("kit/Twice.cpp", True),
    ("tools/Shared.cpp", True),
    ("archive/Fuzzed.cpp", False),
]

SELF_TEST_PROJECT = """cmake_minimum_required(VERSION 3.25)
project(Planted LANGUAGES C CXX)
add_library(planted STATIC
  kit/Listed.cpp
  kit/Twice.cpp
  archive/Fuzzed.cpp
  # kit/Commented.cpp is named here in a comment only.
)
add_library(planted_again OBJECT kit/Twice.cpp)
add_executable(tool tools/Shared.cpp)
add_executable(tool_test tools/Shared.cpp)
add_library(fuzz_archive OBJECT archive/Fuzzed.cpp)
if(FALSE)
  add_executable(records_tests tests/records/SaveDataTest.cpp)
endif()
"""


def write(root, path, text):
    os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
    with open(os.path.join(root, path), "w", encoding="utf-8") as f:
        f.write(text)


def self_test_includes():
    failures = []
    for path, include, refused in SELF_TEST_CASES:
        with tempfile.TemporaryDirectory() as root:
            for header in SELF_TEST_HEADERS:
                write(root, header, "#pragma once\n")
            write(root, path, f"#include {include}\n")
            problems = [p for p in check_includes(root) if p.startswith(path)]
            if bool(problems) != refused:
                failures.append(f"{path} with {include}: {'refused' if problems else 'let in'}")
    return failures


def self_test_built():
    failures = []
    with tempfile.TemporaryDirectory() as root, tempfile.TemporaryDirectory() as build:
        for path, _ in SELF_TEST_BUILT:
            write(root, path, '#include "kit/Used.h"\n' if path == "kit/Listed.cpp" else "\n")
        write(root, "CMakeLists.txt", SELF_TEST_PROJECT)
        result = subprocess.run(["cmake", "-S", root, "-B", build,
                                 "-DCMAKE_EXPORT_COMPILE_COMMANDS=ON"],
                                capture_output=True, text=True)
        if result.returncode != 0:
            return [f"the planted project did not configure:\n{result.stderr}"]
        problems = (check_built(root, compiled_sources(root, [build])) +
                    check_compiled_once(root, build))
        for path, refused in SELF_TEST_BUILT:
            refusals = [p for p in problems if p.startswith(path + ":")]
            if bool(refusals) != refused:
                failures.append(f"{path}: {'refused' if refusals else 'let in'}")
    return failures


def self_test():
    failures = self_test_includes() + self_test_built()
    for failure in failures:
        print("self-test: " + failure, file=sys.stderr)
    cases = len(SELF_TEST_CASES) + len(SELF_TEST_BUILT)
    print(f"self-test: {cases - len(failures)} passed, {len(failures)} failed")
    return 1 if failures else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(__file__), ".."))
    parser.add_argument("--build", action="append", metavar="DIR",
                        help="a configured build whose compile_commands.json to read (repeatable;"
                        " together they must compile every source)")
    parser.add_argument("--table", action="store_true", help="print the rules")
    parser.add_argument("--self-test", action="store_true", help="check the check")
    args = parser.parse_args()
    if args.table:
        print_table()
        return 0
    if args.self_test:
        return self_test()
    problems = check(os.path.abspath(args.root), args.build)
    for problem in problems:
        print(problem)
    if problems:
        print(f"check-layers: {len(problems)} break(s) of the rules", file=sys.stderr)
        return 1
    print("check-layers: every include keeps to the rules and the build compiles every source,"
          " each once")
    return 0


if __name__ == "__main__":
    sys.exit(main())
