"""What the house checks share: the walk over the project's C++ sources and the report of what
a check found."""

import os


def sources(root, folders):
    """(path from the root, full path) of every .h and .cpp below the given folders, in the
    order os.walk gives them."""
    for folder in folders:
        for directory, _, files in os.walk(os.path.join(root, folder)):
            for name in files:
                if name.endswith(('.h', '.cpp')):
                    full = os.path.join(directory, name)
                    yield os.path.relpath(full, root).replace(os.sep, '/'), full


def report(found, what):
    """Prints each finding and a count of them; the exit code of the check (1 when any)."""
    for line in found:
        print(line)
    if found:
        print(f'{len(found)} {what}')
        return 1
    return 0


def root_of(args, script):
    """The repository root named on the command line, or the one the script stands in."""
    return os.path.abspath(args[0] if args else os.path.join(os.path.dirname(script), '..', '..'))
