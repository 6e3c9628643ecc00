"""No symbol is defined by two of the built libraries and programs.

The libraries are compiled on the understanding that none of their exported functions is
replaced at load time by another file's definition of the same name, so that a call within a
library may go straight to its own function. Two files that define one strong symbol would
break that unseen: which definition a caller reached would depend on the library. Template and
inline code that each file keeps a copy of (weak and unique symbols) is the same everywhere
and is not counted.

Usage: one_definition.py FILE..."""

import subprocess
import sys

import house

# nm's letters for the dynamic symbols a file defines strongly: code, data, zeroed data and
# read-only data.
STRONG = {'T', 'D', 'B', 'R'}


def defined(path):
    """The strong dynamic symbols that the file defines."""
    out = subprocess.run(['nm', '-D', '--defined-only', path], check=True, capture_output=True,
                         text=True).stdout
    names = set()
    for line in out.splitlines():
        fields = line.split()
        if len(fields) >= 3 and fields[1] in STRONG:
            names.add(fields[2])
    return names


def main(files):
    owner = {}
    found = []
    for path in files:
        for name in sorted(defined(path)):
            if name in owner and owner[name] != path:
                found.append(f'{name}: {owner[name]} and {path}')
            else:
                owner[name] = path
    return house.report(found, 'symbols defined twice')


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
