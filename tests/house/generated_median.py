#!/usr/bin/env python3
"""Fails when a median network header differs from what its generator writes today.

The headers are generated once and committed; a hand edit of a header, or a change of the
generator that was not run again, would make the kernels select something else than the
generator's proven network.

Run: python3 tests/house/generated_median.py [repository root]
"""

import os
import subprocess
import sys

# The generator's argument and the header it writes with it.
HEADERS = [
    ([], 'imaging/filter/median_network.h'),
    (['lanes'], 'imaging/filter/median_network_lanes.h'),
]
GENERATOR = 'imaging/filter/median_network.py'


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', '..')
    root = os.path.abspath(root)
    failed = 0
    for arguments, header in HEADERS:
        made = subprocess.run([sys.executable, os.path.join(root, GENERATOR)] + arguments, check=True,
                              capture_output=True, text=True).stdout
        with open(os.path.join(root, header), encoding='utf-8') as text:
            kept = text.read()
        if made == kept:
            continue
        failed += 1
        made_lines, kept_lines = made.splitlines(), kept.splitlines()
        first = next((i for i, (a, b) in enumerate(zip(made_lines, kept_lines)) if a != b),
                     min(len(made_lines), len(kept_lines)))
        print(f'{header}:{first + 1}: differs from "{" ".join([GENERATOR] + arguments)}"')
        print(f'  generated: {made_lines[first] if first < len(made_lines) else "(end of output)"}')
        print(f'  committed: {kept_lines[first] if first < len(kept_lines) else "(end of file)"}')
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
