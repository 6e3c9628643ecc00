#!/usr/bin/env python3
"""Fails when a source goes back to a way of doing something that has a named one.

Each rule is a pattern of the old way and the way that replaced it:

- a command sent, asked about or looked up by its number (OnCommand(415)): the ids have names
  in control/custom/CommandIds.h (0, no command, stays a number). The control library's own
  tests are left out: its widgets take any id, and its tests give them ids of their own.
- a measurement's result read by its position (Results()[0]): Shape::Result(type) names it.
  A walk over every result in order goes through the set itself.
- a drawing layer given by its number (Draw(1, ...), Render(4)): interface/ViewLayer.h names
  the layers.
- a presenter asked to convert a point (presenter->ToImage(...)): one Converter() snapshot
  converts every point of one moment of the view.
- huge pages asked of the kernel, or pages made present, with madvise: tools/system/hugepages.h
  asks for them and makes them present, huge ones only while the machine gives them cheaply.

Run: python3 tests/house/superseded_calls.py [repository root]
"""

import re
import sys

import house

FOLDERS = ('application', 'bench', 'calibration', 'control', 'device', 'environment', 'factory', 'fuzz',
           'fzmodule', 'imaging', 'interface', 'measure', 'shape', 'tests', 'tools')
HERE = 'tests/house/'

COMMAND_CALLS = ('OnCommand', 'OnUpdateCommand', 'RunCommand', 'FindByID', 'PaneFromId', 'ToolBarFromId',
                 'SelectShapePanel', 'ToolTipFor')

RULES = [
    (re.compile(r'\b(?:' + '|'.join(COMMAND_CALLS) + r')\(\s*[1-9]'),
     ('tests/control/',),
     'a command id by its number; use its name from control/custom/CommandIds.h'),
    (re.compile(r'\bResults\(\)\s*\['),
     (),
     'a result by its position; use Result(MeasureItem::e...)'),
    (re.compile(r'(?:->|\.)\s*(?:Draw|Render)\(\s*\d'),
     (),
     'a layer by its number; use its name from interface/ViewLayer.h'),
    (re.compile(r'[Pp]resenter\w*(?:\(\))?\s*(?:->|\.)\s*(?:ToLocal|ToImage)\('),
     (),
     'a conversion asked of the presenter; convert with one Converter() snapshot'),
    (re.compile(r'\bMADV_(?:HUGEPAGE|NOHUGEPAGE|POPULATE_WRITE)\b'),
     ('tools/system/hugepages.cpp',),
     'a page advice of its own; use tools/system/hugepages.h'),
]

COMMENT = re.compile(r'//[^\n]*|/\*.*?\*/', re.DOTALL)


def code_of(text):
    """The text with its comments blanked, newlines kept, so that line numbers hold."""
    return COMMENT.sub(lambda m: re.sub(r'[^\n]', ' ', m.group(0)), text)


def breaches(root):
    found = []
    for source, full in house.sources(root, FOLDERS):
        if source.startswith(HERE):
            continue
        with open(full, encoding='utf-8', errors='replace') as text:
            body = code_of(text.read())
        for pattern, exempt, why in RULES:
            if source.startswith(exempt):
                continue
            for match in pattern.finditer(body):
                line = body.count('\n', 0, match.start()) + 1
                found.append(f'{source}:{line}: {match.group(0)} ... is {why}')
    return sorted(found)


def main():
    return house.report(breaches(house.root_of(sys.argv[1:], __file__)), 'place(s) use a superseded way')


if __name__ == '__main__':
    sys.exit(main())
