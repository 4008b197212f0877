#!/usr/bin/env python3
"""Checks that built programs carry none of the functions declared in the kit's testing headers.

Reads every function name declared in the headers of kit/testing/ and lists each program's
defined symbols with nm. Prints `PROGRAM carries NAME` for each testing function found in a
program and exits 1; exits 2 when nothing could be checked (no declarations found, nm missing,
or a program without a symbol table, as a stripped one).
Usage: check-shipped-programs.py [--nm NM] [--headers DIR] PROGRAM...
"""

import argparse
import os
import re
import subprocess
import sys

COMMENT = re.compile(r"//[^\n]*|/\*.*?\*/", re.S)
# A declaration's name: the last word before its opening parenthesis.
DECLARED = re.compile(r"(?:^|\s|[*&])([A-Za-z_]\w*)\s*\(")


def declared_functions(folder):
    """The names of the free functions declared in the folder's headers."""
    names = set()
    for entry in sorted(os.listdir(folder)):
        if not entry.endswith(".h"):
            continue
        with open(os.path.join(folder, entry), encoding="utf-8") as f:
            text = COMMENT.sub("", f.read())
        text = "\n".join(line for line in text.split("\n") if not line.lstrip().startswith("#"))
        # Classes, enums and structs hold no free functions: drop their bodies.
        text = re.sub(r"\b(class|struct|enum)\b[^;{]*\{[^{}]*\};", ";", text)
        for statement in text.split(";"):
            match = DECLARED.search(statement)
            if match:
                names.add(match.group(1))
    return names


def defined_symbols(nm, program):
    result = subprocess.run([nm, "-C", "--defined-only", program], capture_output=True, text=True)
    if result.returncode != 0:
        raise RuntimeError(f"{nm} failed on {program}: {result.stderr.strip()}")
    return result.stdout.split("\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--nm", default="nm")
    parser.add_argument("--headers", default=os.path.join(os.path.dirname(__file__), "..", "kit",
                                                          "testing"))
    parser.add_argument("programs", nargs="+")
    args = parser.parse_args()

    names = declared_functions(args.headers)
    if not names:
        print(f"no function declarations found in {args.headers}", file=sys.stderr)
        return 2
    # A symbol line: address, type letter, then the free function's demangled name and arguments.
    carried = re.compile(r"^\S*\s+\w\s+(" + "|".join(sorted(map(re.escape, names))) + r")\(")
    found = False
    for program in args.programs:
        try:
            symbols = defined_symbols(args.nm, program)
        except (OSError, RuntimeError) as error:
            print(error, file=sys.stderr)
            return 2
        if not any(re.match(r"^\S*\s+T\s+main$", line) for line in symbols):
            print(f"{program}: no symbol table to read (stripped?)", file=sys.stderr)
            return 2
        hits = sorted({m.group(1) for m in map(carried.match, symbols) if m})
        for name in hits:
            print(f"{os.path.basename(program)} carries {name}")
        found = found or bool(hits)
        if not hits:
            print(f"{os.path.basename(program)}: none of the {len(names)} testing functions")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
