#!/usr/bin/env python3
"""Fails when two sources of one library define the same file-local name.

The build compiles the sources of each folder of a library several at a time as one
translation unit (cmake/ZelTargets.cmake), so a file-local name -- one of an anonymous
namespace, a static function or variable, a const variable of a namespace, a macro a source
defines and does not undefine -- is shared with whatever sources happen to sit in its batch.
Which sources those are changes when a folder grows, so two sources of one library (or of one
test binary) never define the same file-local name in the same namespace: a name that would
collide goes into a namespace named after its source.

It also fails when a source carries a "#pragma GCC" or "#pragma clang" (an instruction set or
a warning switched for the rest of the unit) and is not in the build's list of sources that
keep a unit of their own, which the build passes after --own.

Run: python3 tests/house/file_local_names.py [repository root] [--own source...]
"""

import os
import re
import sys

import house

# The libraries, each made of every source below its folder, and the test binaries, each of
# the sources of one folder of tests/ (cmake/ZelTargets.cmake: zel_library, zel_test).
LIBRARIES = ['tools', 'imaging', 'interface', 'fzmodule', 'control', 'calibration', 'device',
             'shape', 'application', 'factory', 'environment', 'measure']
# The program's main() is a program of its own, outside the library of its folder.
NOT_IN_LIBRARY = {'measure/main/Main.cpp'}

PRAGMA = re.compile(r'^[ \t]*#[ \t]*pragma[ \t]+(GCC|clang)\b', re.MULTILINE)
TOKEN = re.compile(r'[A-Za-z_]\w*|::|->|\.\.\.|\d[\w.\']*|\S')
KEYWORDS = {'const', 'constexpr', 'static', 'inline', 'extern', 'thread_local', 'volatile',
            'unsigned', 'signed', 'struct', 'class', 'enum', 'union', 'typename', 'mutable',
            'consteval', 'constinit', 'auto', 'noexcept', 'override', 'final', 'operator'}


def strip(text):
    """The text with comments, string and character literals blanked (lines kept)."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith('//', i):
            j = text.find('\n', i)
            i = n if j < 0 else j
        elif text.startswith('/*', i):
            j = text.find('*/', i + 2)
            j = n if j < 0 else j + 2
            out.append('\n' * text.count('\n', i, j))
            i = j
        elif c == 'R' and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == '_')):
            k = text.find('(', i + 2)
            delimiter = ')' + text[i + 2:k] + '"'
            j = text.find(delimiter, k)
            j = n if j < 0 else j + len(delimiter)
            out.append('""' + '\n' * text.count('\n', i, j))
            i = j
        elif c == '"' or (c == "'" and not (i > 0 and text[i - 1].isalnum())):
            j = i + 1
            while j < n and text[j] != c and text[j] != '\n':
                j += 2 if text[j] == '\\' else 1
            out.append(c + c)
            i = j + 1
        else:
            out.append(c)
            i += 1
    return ''.join(out)


def preprocess(text):
    """The code without preprocessor lines, and the macros the source leaves defined."""
    lines = text.split('\n')
    code, defined = [], {}
    i = 0
    while i < len(lines):
        line = lines[i]
        if line.lstrip().startswith('#'):
            directive = line
            while directive.endswith('\\') and i + 1 < len(lines):
                i += 1
                code.append('')
                directive = directive[:-1] + lines[i]
            code.append('')
            match = re.match(r'\s*#\s*(define|undef)\s+(\w+)(.*)', directive)
            if match and match.group(1) == 'define':
                defined[match.group(2)] = (len(code), ' '.join(match.group(3).split()))
            elif match:
                defined.pop(match.group(2), None)
        else:
            code.append(line)
        i += 1
    return '\n'.join(code), defined


def tokens(code):
    line = 1
    position = 0
    for match in TOKEN.finditer(code):
        line += code.count('\n', position, match.start())
        position = match.start()
        yield match.group(0), line


def skip_balanced(toks, i, open_, close):
    """The index past the bracket at toks[i] and its partner."""
    depth = 0
    while i < len(toks):
        t = toks[i][0]
        if t == open_:
            depth += 1
        elif t == close:
            depth -= 1
            if depth == 0:
                return i + 1
        elif open_ == '<' and t in ('{', ';'):
            return i
        i += 1
    return i


def declared(statement, local):
    """(name, kind, text) of what a namespace-level statement declares, when it is file-local.

    local: the statement stands in an anonymous namespace."""
    words = [t for t, _ in statement]
    if not words:
        return []
    # template <...>, attributes
    i = 0
    while i < len(words):
        if words[i] == 'template' and i + 1 < len(words) and words[i + 1] == '<':
            i = skip_balanced(statement, i + 1, '<', '>')
        elif words[i] == '[' and i + 1 < len(words) and words[i + 1] == '[':
            i = skip_balanced(statement, i, '[', ']')
        else:
            break
    words = words[i:]
    if not words or words[0] in ('static_assert', 'friend', 'typedef') and words[0] != 'typedef':
        return []
    static = 'static' in words[:3]
    if words[0] == 'using':
        if len(words) > 2 and words[2] == '=' and local:
            return [(words[1], 'alias', ' '.join(words[3:]))]
        # A using-declaration brings its name into the namespace for the rest of the unit.
        if len(words) > 2 and words[1] != 'namespace' and '=' not in words and words[-2] == '::':
            target = ''.join(w for w in words[1:] if w != 'typename').removeprefix('::').removeprefix('zel::')
            return [(words[-1], 'using', target)]
        return []
    if words[0] == 'namespace':
        if len(words) > 2 and words[2] == '=':
            return [(words[1], 'alias', ' '.join(words[3:]))] if local else []
        return []
    if words[0] == 'typedef':
        return [(words[-1], 'alias', ' '.join(words[1:-1]))] if local else []
    if words[0] in ('struct', 'class', 'union', 'enum'):
        j = 1
        if words[0] == 'enum' and j < len(words) and words[j] in ('class', 'struct'):
            j += 1
        if j < len(words) and re.match(r'[A-Za-z_]\w*$', words[j]) and local:
            following = words[j + 1] if j + 1 < len(words) else ''
            if following in ('{', ':', 'final'):
                return [(words[j], 'type', '')]
        return []
    if words[0] == 'extern' or 'operator' in words:
        return []
    # The declarator: the name before the first parameter list or initializer.
    depth = 0
    for j, w in enumerate(words):
        if w == '<':
            depth += 1
        elif w == '>':
            depth = max(0, depth - 1)
        elif w == '>>':
            depth = max(0, depth - 2)
        elif depth == 0 and w in ('(', '=', '{', '[', ';', ','):
            if j == 0 or not re.match(r'[A-Za-z_]\w*$', words[j - 1]) or words[j - 1] in KEYWORDS:
                return []
            if j > 1 and words[j - 2] == '::':
                return []  # a member or another namespace's function defined here
            name = words[j - 1]
            function = w == '('
            constant = not function and ('const' in words[:j] or 'constexpr' in words[:j]) \
                and 'inline' not in words[:j]
            if local or static or constant:
                return [(name, 'function' if function else 'variable', '')]
            return []
    return []


def enumerators(body):
    names = []
    expect = True
    depth = 0
    for t, _ in body:
        if t in ('(', '{', '['):
            depth += 1
        elif t in (')', '}', ']'):
            depth -= 1
        elif depth == 0 and t == ',':
            expect = True
        elif expect and depth == 0 and re.match(r'[A-Za-z_]\w*$', t):
            names.append(t)
            expect = False
    return names


def file_local_names(text, header=False):
    """{(scope, name): (line, kind, text)} of the names a source defines for itself alone, or
    of every name a header declares in a namespace."""
    code, macros = preprocess(strip(text))
    toks = list(tokens(code))
    found = {}
    if not header:
        for name, (line, body) in macros.items():
            found[('#define', name)] = (line, 'macro', body)
    # Scopes: ('ns', name) a named namespace, ('anon',) an anonymous one, ('extern',) a linkage block
    stack = []
    statement = []
    i = 0

    def scope_key():
        return '::'.join(s[1] for s in stack if s[0] == 'ns')

    def local():
        return header or any(s[0] == 'anon' for s in stack)

    def record(names, line):
        for name, kind, body in names:
            found.setdefault((scope_key(), name), (line, kind, body))

    while i < len(toks):
        t, line = toks[i]
        if t == ';':
            record(declared(statement, local()), statement[0][1] if statement else line)
            statement = []
            i += 1
            continue
        if t == '}':
            if stack:
                stack.pop()
            statement = []
            i += 1
            continue
        # A macro call at namespace level (all capitals) ends where its parentheses do, or
        # with the body that follows it (a test).
        if not statement and re.match(r'[A-Z][A-Z0-9_]+$', t) and i + 1 < len(toks) and toks[i + 1][0] == '(':
            i = skip_balanced(toks, i + 1, '(', ')')
            if i < len(toks) and toks[i][0] == '{':
                i = skip_balanced(toks, i, '{', '}')
            continue
        if t == '(':
            end = skip_balanced(toks, i, '(', ')')
            statement.extend(toks[i:end])
            i = end
            continue
        if t != '{':
            statement.append((t, line))
            i += 1
            continue
        words = [w for w, _ in statement]
        if words[:1] == ['namespace']:
            name = ''.join(w for w in words[1:] if w != 'inline')
            stack.append(('ns', name) if name else ('anon',))
            statement = []
            i += 1
            continue
        if words[:1] == ['extern']:
            stack.append(('extern',))
            statement = []
            i += 1
            continue
        end = skip_balanced(toks, i, '{', '}')
        head = words
        while head[:1] == ['template']:
            k = skip_balanced(statement, 1, '<', '>')
            head = head[k:]
        names = declared(statement + [('{', line)], local())
        first = statement[0][1] if statement else line
        if head[:1] in (['struct'], ['class'], ['union'], ['enum']):
            record(names, first)
            if head[:1] == ['enum'] and head[1:2] not in (['class'], ['struct']) and local():
                record([(e, 'enumerator', '') for e in enumerators(toks[i + 1:end - 1])], line)
            i = end
            while i < len(toks) and toks[i][0] != ';':
                i += 1
            i += 1
        elif not any(k == 'variable' for _, k, _ in names) and '(' in head and \
                ('=' not in head or head.index('(') < head.index('=')):
            record(names, first)  # a function's definition
            i = end
        else:
            record(names, first)  # a variable with a braced initializer, to its ';'
            i = end
            while i < len(toks) and toks[i][0] != ';':
                i = skip_balanced(toks, i, '{', '}') if toks[i][0] == '{' else i + 1
            i += 1
        statement = []
    return found


def sources_of(root):
    """{unit name: ([source paths], [header paths])} below root of the libraries and the test
    binaries; the headers are those a batch of the unit may hold, its own and the tests' fakes."""
    units = {}

    def add(unit, path):
        sources, headers = units.setdefault(unit, ([], []))
        if path.endswith('.cpp') and path not in NOT_IN_LIBRARY:
            sources.append(path)
        elif path.endswith('.h'):
            headers.append(path)

    for library in LIBRARIES:
        for directory, _, files in os.walk(os.path.join(root, library)):
            for name in files:
                add(library, os.path.relpath(os.path.join(directory, name), root).replace(os.sep, '/'))
    tests = os.path.join(root, 'tests')
    for folder in sorted(os.listdir(tests)):
        full = os.path.join(tests, folder)
        if os.path.isdir(full) and folder != 'fakes':
            for name in os.listdir(full) + ['../fakes/' + n for n in os.listdir(os.path.join(tests, 'fakes'))]:
                add('tests/' + folder, os.path.normpath(f'tests/{folder}/{name}').replace(os.sep, '/'))
    return {unit: (sorted(sources), sorted(headers)) for unit, (sources, headers) in units.items()}


def same(kind, body, other_kind, other_body):
    """Whether two file-local declarations of one name may stand in one unit: aliases of the
    same text, and using-declarations of one thing named from two places (one path the end
    of the other, as from two namespaces)."""
    if kind != other_kind:
        return False
    if kind == 'using':
        return ('::' + body).endswith('::' + other_body) or ('::' + other_body).endswith('::' + body)
    return kind in ('alias', 'macro') and body == other_body


def collisions(root, own):
    found = []
    for unit, (paths, headers) in sorted(sources_of(root).items()):
        # A header's names stand in every batch that holds a source including it.
        declared_in = {}
        for path in headers:
            with open(os.path.join(root, path), encoding='utf-8', errors='replace') as f:
                for key, (line, kind, body) in file_local_names(f.read(), header=True).items():
                    declared_in.setdefault(key, (path, line, kind, body))
        seen = {}
        for path in paths:
            with open(os.path.join(root, path), encoding='utf-8', errors='replace') as f:
                text = f.read()
            if PRAGMA.search(text) and path not in own:
                line = text.count('\n', 0, PRAGMA.search(text).start()) + 1
                found.append(f'{path}:{line}: a #pragma in a source the build batches '
                             '(list it with the sources that keep a unit of their own)')
            if path in own:
                continue
            for key, (line, kind, body) in file_local_names(text).items():
                # (A function beside a type of the same name hides it; the language allows it.)
                if key in declared_in and not same(kind, body, declared_in[key][2], declared_in[key][3]) and \
                        (kind == 'function') == (declared_in[key][2] == 'function'):
                    other, other_line, _, _ = declared_in[key]
                    scope, name = key
                    where = '' if scope == '' else f' in {scope}'
                    found.append(f'{path}:{line}: {kind} {name}{where} is also declared by '
                                 f'{other}:{other_line} ({unit})')
                elif key in seen:
                    other, other_line, other_kind, other_body = seen[key]
                    if same(kind, body, other_kind, other_body):
                        continue
                    scope, name = key
                    where = '' if scope in ('', '#define') else f' in {scope}'
                    found.append(f'{path}:{line}: {kind} {name}{where} is also file-local in '
                                 f'{other}:{other_line} ({unit})')
                else:
                    seen[key] = (path, line, kind, body)
    return found


def main():
    args = sys.argv[1:]
    own = set()
    if '--own' in args:
        k = args.index('--own')
        own = set(args[k + 1:])
        args = args[:k]
    root = house.root_of(args, __file__)
    own = {os.path.relpath(p, root).replace(os.sep, '/') if os.path.isabs(p) else p for p in own}
    return house.report(collisions(root, own), "file-local name(s) a batch of the build would share")


if __name__ == '__main__':
    sys.exit(main())
