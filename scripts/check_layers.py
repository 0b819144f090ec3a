#!/usr/bin/env python3
"""Checks that every library of the program uses only the libraries below it.

    check_layers.py BUILD_DIR LAYERS_FILE SOURCE_DIR

LAYERS_FILE lists the levels bottom first, one level a line, each entry `library:folder`;
entries on one line stand side by side and may not use each other. Two things are checked:
- symbols: an object of a library that refers to a symbol that only a library at its own
  level or above defines (strongly: inline functions and templates that the user also has
  a copy of are its own), read from the static libraries with nm;
- includes: a source that includes a header from a folder at its own level or above,
  which catches the use of inline functions and types that nm cannot see.
Each finding is printed as `library/object uses library/object: symbols` or
`file:line: includes folder/`; the exit status is 1 when there is any.
"""
import collections
import os
import re
import subprocess
import sys


def read_layers(path):
    levels = {}   # library -> level
    folders = {}  # folder -> (library, level)
    level = 0
    with open(path, encoding="utf-8") as f:
        for raw in f:
            line = raw.split("#", 1)[0].strip()
            if not line:
                continue
            for entry in line.split():
                lib, _, folder = entry.partition(":")
                if not folder:
                    sys.exit(f"{path}: '{entry}' is not library:folder")
                levels[lib] = level
                folders[folder] = (lib, level)
            level += 1
    return levels, folders


def find_archives(build_dir, libraries):
    found = {}
    for root, _, files in os.walk(build_dir):
        for name in files:
            if name.startswith("lib") and name.endswith(".a") and name[3:-2] in libraries:
                found.setdefault(name[3:-2], os.path.join(root, name))
    missing = sorted(set(libraries) - set(found))
    if missing:
        sys.exit(f"{build_dir}: no static library for {', '.join(missing)} (build first)")
    return found


def nm(archive, *options):
    """Yields (object, type letter, symbol) for each line nm prints for the archive."""
    out = subprocess.run(["nm", "-A", *options, archive], check=True, capture_output=True, text=True).stdout
    for line in out.splitlines():
        # "lib.a:object.o:0000000000000000 T symbol" or "lib.a:object.o:                 U symbol"
        head, _, rest = line.partition(".o:")
        parts = rest.split()
        if len(parts) < 2:
            continue
        obj = os.path.basename(head.split(":", 1)[-1]) + ".o"
        yield obj, parts[-2], parts[-1]


def demangle(symbols):
    out = subprocess.run(["c++filt"], input="\n".join(symbols), check=True, capture_output=True, text=True).stdout
    return out.splitlines()


def check_symbols(archives, levels):
    strong = collections.defaultdict(set)   # symbol -> {(library, object)}
    own = collections.defaultdict(set)      # library -> every symbol it defines, weak ones too
    for lib, archive in archives.items():
        for obj, kind, symbol in nm(archive, "--defined-only"):
            if kind in "TDBRGS":
                strong[symbol].add((lib, obj))
            if kind.isupper() or kind in "vwui":
                own[lib].add(symbol)

    uses = collections.defaultdict(set)     # (user library, object, provider library, object) -> symbols
    for lib, archive in archives.items():
        for obj, kind, symbol in nm(archive, "--undefined-only"):
            if symbol in own[lib] or symbol not in strong:
                continue
            providers = strong[symbol]
            if any(levels[p] < levels[lib] for p, _ in providers):
                continue
            for provider, provider_obj in providers:
                uses[(lib, obj, provider, provider_obj)].add(symbol)

    findings = []
    for (lib, obj, provider, provider_obj), symbols in sorted(uses.items()):
        names = sorted(demangle(sorted(symbols)))
        shown = "; ".join(names[:4]) + (f"; and {len(names) - 4} more" if len(names) > 4 else "")
        findings.append(f"{lib}/{obj} uses {provider}/{provider_obj}: {shown}")
    return findings


INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"/]+)/')


def check_includes(source_dir, folders):
    findings = []
    for folder, (_, level) in sorted(folders.items()):
        top = os.path.join(source_dir, folder)
        for root, _, files in os.walk(top):
            for name in sorted(files):
                if not name.endswith((".h", ".hpp", ".cpp", ".cc", ".inc")):
                    continue
                path = os.path.join(root, name)
                with open(path, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m or m.group(1) == folder or m.group(1) not in folders:
                            continue
                        if folders[m.group(1)][1] >= level:
                            rel = os.path.relpath(path, source_dir)
                            findings.append(f"{rel}:{number}: includes {m.group(1)}/")
    return findings


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__.strip().splitlines()[2].strip())
    build_dir, layers_file, source_dir = sys.argv[1:]
    levels, folders = read_layers(layers_file)
    archives = find_archives(build_dir, levels)
    findings = check_symbols(archives, levels) + check_includes(source_dir, folders)
    for line in findings:
        print(line)
    if findings:
        print(f"{len(findings)} uses of a library at its own level or above", file=sys.stderr)
        return 1
    print(f"{len(levels)} libraries in {len(set(levels.values()))} levels: every use points down")
    return 0


if __name__ == "__main__":
    sys.exit(main())
