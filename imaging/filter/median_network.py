#!/usr/bin/env python3
"""Writes median_network.h: branch-free selection of the median of 25 and 49 byte lanes.

The networks are Batcher's odd-even merge sort on 32 or 64 wires, the wires past the window's
values holding +infinity, reduced to the comparators that feed the median's wire. A sorting
network sorts, so the selected wire always holds the exact median; nothing is approximated.
Run: python3 imaging/filter/median_network.py > imaging/filter/median_network.h
     python3 imaging/filter/median_network.py lanes > imaging/filter/median_network_lanes.h
"""

import sys


def batcher(n):
    pairs = []
    p = 1
    while p < n:
        k = p
        while k >= 1:
            for j in range(k % p, n - k, 2 * k):
                for i in range(min(k, n - j - k)):
                    if (i + j) // (p * 2) == (i + j + k) // (p * 2):
                        pairs.append((i + j, i + j + k))
            k //= 2
        p *= 2
    return pairs


def build(n):
    total = 1
    while total < n:
        total *= 2
    wires = {i: ('in', i) if i < n else 'INF' for i in range(total)}
    ops = []
    count = 0
    for a, b in batcher(total):
        x, y = wires[a], wires[b]
        if y == 'INF':
            continue
        if x == 'INF':
            wires[a], wires[b] = y, 'INF'
            continue
        lo, hi = ('t', count), ('t', count + 1)
        count += 2
        ops.append(('min', lo, x, y))
        ops.append(('max', hi, x, y))
        wires[a], wires[b] = lo, hi
    out = wires[n // 2]
    need = {out}
    kept = []
    for op in reversed(ops):
        if op[1] in need:
            kept.append(op)
            need.add(op[2])
            need.add(op[3])
    kept.reverse()
    return kept, out


class Builder:
    """Min/max operations in single-assignment form, pruned to what the outputs need."""

    def __init__(self):
        self.ops = []
        self.count = 0

    def _pair(self, x, y):
        lo, hi = ('t', self.count), ('t', self.count + 1)
        self.count += 2
        self.ops.append(('min', lo, x, y))
        self.ops.append(('max', hi, x, y))
        return lo, hi

    def network(self, values, pairs, total):
        wires = {i: values[i] if i < len(values) else 'INF' for i in range(total)}
        for a, b in pairs:
            x, y = wires[a], wires[b]
            if y == 'INF':
                continue
            if x == 'INF':
                wires[a], wires[b] = y, 'INF'
                continue
            wires[a], wires[b] = self._pair(x, y)
        return wires

    def sort(self, values):
        total = 1
        while total < len(values):
            total *= 2
        wires = self.network(values, batcher(total), total)
        return [wires[i] for i in range(len(values))]

    def select(self, a, b, rank):
        """The rank-th smallest of two sorted lists: the last merge of Batcher's sort."""
        half = 1
        while half < max(len(a), len(b)):
            half *= 2
        values = {}
        for i in range(half):
            values[i] = a[i] if i < len(a) else 'INF'
            values[half + i] = b[i] if i < len(b) else 'INF'
        pairs = [p for p in batcher_levels(2 * half) if p[2] == half]
        wires = {i: values[i] for i in range(2 * half)}
        for x, y, _ in pairs:
            u, v = wires[x], wires[y]
            if v == 'INF':
                continue
            if u == 'INF':
                wires[x], wires[y] = v, 'INF'
                continue
            wires[x], wires[y] = self._pair(u, v)
        return wires[rank]

    def pruned(self, outputs):
        need = set(outputs)
        kept = []
        for op in reversed(self.ops):
            if op[1] in need:
                kept.append(op)
                need.add(op[2])
                need.add(op[3])
        kept.reverse()
        return kept


def batcher_levels(n):
    pairs = []
    p = 1
    while p < n:
        k = p
        while k >= 1:
            for j in range(k % p, n - k, 2 * k):
                for i in range(min(k, n - j - k)):
                    if (i + j) // (p * 2) == (i + j + k) // (p * 2):
                        pairs.append((i + j, i + j + k, p))
            k //= 2
        p *= 2
    return pairs


def emit_pair25(lanes=False):
    """Two vertically adjacent 5 x 5 medians from six rows v[0..29] (v[row * 5 + column]): the
    twenty values of the four shared rows are sorted once; each window then sorts its own row
    and picks rank 12 of the two sorted lists."""
    b = Builder()
    shared = b.sort([('in', i) for i in range(5, 25)])
    first = b.select(shared, b.sort([('in', i) for i in range(0, 5)]), 12)
    second = b.select(shared, b.sort([('in', i) for i in range(25, 30)]), 12)
    kept = b.pruned([first, second])
    print('// %d min/max operations for two medians.' % len(kept))
    if lanes:
        print('template <class V>')
        print('inline void MedianPairOf25(const typename V::B* v, typename V::B& first, typename V::B& second)')
    else:
        print('inline void MedianPairOf25(const __m128i* v, __m128i& first, __m128i& second)')
    print('{')
    for kind, dst, x, y in kept:
        print('    ' + op(lanes, kind, dst, x, y))
    print('    first = %s;' % name(first))
    print('    second = %s;' % name(second))
    print('}')
    print()


def name(s):
    return 'v[%d]' % s[1] if s[0] == 'in' else 't%d' % s[1]


def op(lanes, kind, dst, a, b):
    if lanes:
        return 'const typename V::B %s = V::%sU8(%s, %s);' % (name(dst), kind.capitalize(), name(a), name(b))
    return 'const __m128i %s = _mm_%s_epu8(%s, %s);' % (name(dst), kind, name(a), name(b))


def emit(n, lanes=False):
    kept, out = build(n)
    print('// %d min/max operations.' % len(kept))
    if lanes:
        print('template <class V>')
        print('inline typename V::B MedianOf%d(const typename V::B* v)' % n)
    else:
        print('inline __m128i MedianOf%d(const __m128i* v)' % n)
    print('{')
    for kind, dst, a, b in kept:
        print('    ' + op(lanes, kind, dst, a, b))
    print('    return %s;' % name(out))
    print('}')
    print()


if len(sys.argv) > 1 and sys.argv[1] == 'lanes':
    # The same networks over a lane type of lanes.h, for the kernel units; internal linkage, so
    # that each unit keeps the form compiled for its own instruction set.
    print('#pragma once')
    print()
    print('// Generated by imaging/filter/median_network.py lanes; do not edit.')
    print()
    print('namespace zel::imaging::filter::detail {')
    print('namespace {')
    print()
    emit(25, True)
    emit_pair25(True)
    print('}  // namespace')
    print('}  // namespace zel::imaging::filter::detail')
    sys.exit(0)

print('#pragma once')
print()
print('// Generated by imaging/filter/median_network.py; do not edit.')
print()
print('#include <emmintrin.h>')
print()
print('namespace zel::imaging::filter::detail {')
print()
emit(25)
emit(49)
emit_pair25()
print('}  // namespace zel::imaging::filter::detail')
