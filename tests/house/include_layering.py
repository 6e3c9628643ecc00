#!/usr/bin/env python3
"""Fails when a source includes a header of a library above its own.

The libraries stand in layers, from the bottom up (the top CMakeLists.txt adds them in this
order): tools with the header-only containers of interface/container, imaging, interface,
then fzmodule, control, calibration, device and environment, then shape and application,
then factory, and the program in measure. A library reaches only the libraries it links;
the shape, calibration, device and application libraries are reached by the factory alone,
everything else goes through the interfaces. Every #include "..." of the project is written
from the repository root, so its first folder names the library it belongs to.

Run: python3 tests/house/include_layering.py [repository root]
"""

import re
import sys

import house

# What each folder may include besides itself; interface/container is a folder of its own.
BASE = {'tools', 'interface/container'}
ALLOWED = {
    'tools': BASE,
    'interface/container': BASE,
    'imaging': BASE,
    'interface': BASE | {'imaging'},
    'fzmodule': BASE | {'imaging', 'interface'},
    'control': BASE | {'imaging', 'interface'},
    'calibration': BASE | {'imaging', 'interface'},
    'device': BASE | {'imaging', 'interface'},
    'environment': BASE | {'imaging', 'interface'},
    'shape': BASE | {'imaging', 'interface', 'fzmodule', 'control'},
    'application': BASE | {'imaging', 'interface', 'control'},
    'factory': BASE | {'imaging', 'interface', 'fzmodule', 'control', 'calibration', 'device', 'shape',
                       'application'},
    'measure': BASE | {'imaging', 'interface', 'control', 'environment', 'factory'},
}

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)


def layer(path):
    """The folder of ALLOWED a path below the root belongs to, or None."""
    if path.startswith('interface/container/'):
        return 'interface/container'
    top = path.split('/', 1)[0]
    return top if top in ALLOWED else None


def breaches(root):
    found = []
    folders = [folder for folder in ALLOWED if folder != 'interface/container']
    for source, full in house.sources(root, folders):
        own = layer(source)
        with open(full, encoding='utf-8', errors='replace') as text:
            body = text.read()
        for match in INCLUDE.finditer(body):
            target = match.group(1)
            other = layer(target)
            if other is None or other == own or other in ALLOWED[own]:
                continue
            line = body.count('\n', 0, match.start()) + 1
            found.append(f'{source}:{line}: {own} includes {target} ({other} is not below it)')
    return sorted(found)


def main():
    return house.report(breaches(house.root_of(sys.argv[1:], __file__)), 'include(s) break the layering')


if __name__ == '__main__':
    sys.exit(main())
