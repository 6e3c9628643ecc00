/*
 * Finds evenly spaced, nearly vertical lines in a picture and returns their mean spacing. Search
 * labels the picture, traces an outline from each object's centre and collects the vertical pieces
 * in segments. It drops short and border lines, sorts the rest by x and cuts them into overlapping
 * horizontal bands, where _SearchEqualIntervalLine looks for a run of equal gaps; the band whose
 * run has the most lines wins. The sort must come first, because the run search relies on x order.
 * The member segments is first the working list and then the result.
 */
#include "shape/image/parallel.h"

#include <cmath>
#include <new>
#include <vector>

#include "fzmodule/geometry.h"
#include "fzmodule/measure/labeling.h"
#include "shape/image/multi.h"
#include "shape/measure/pointd.h"
#include "tools/exception.h"
#include "tools/graphic/angle.h"
#include "tools/graphic/line.h"

namespace zel::shape::image {

using tools::container::array;
using tools::graphic::pointd;

namespace {

constexpr int kMinArea = 150;
constexpr int kMinOutline = 150;
constexpr int kMaxOutlines = 500;
constexpr double kMinLength = 150.0;
constexpr double kMargin = 50.0;
constexpr int kBands = 18;
// Bands start every 60 pixels and are 150 high, so neighbours overlap by 90; the last of the 18
// covers y 1020 to 1170.
constexpr float kBandStep = 60.0f;
constexpr float kBandHeight = 150.0f;
constexpr double kDuplicate = 10.0;
// Allowed deviation of a gap from the reference gap, as a fraction: a reference of 100 accepts
// about 92.5 to 107.5.
constexpr double kTolerance = 0.075;
constexpr int kSmooth = 3;

// Removes the marked entries of a set (which deletes what it owns).
void RemoveMarked(parallel::lines& set, const std::vector<bool>& marked)
{
    // Runs from the back so that a removal does not shift the entries still to be tested against
    // their marks.
    for (int i = set.Size() - 1; i >= 0; --i) {
        if (marked[i]) {
            set.Remove(i);
        }
    }
}

// The mean of value(i) for i = 0 .. n - 2 (one value per neighbouring pair); 0 for fewer than
// two lines.
template <class F>
double MeanOverAllButLast(const parallel::lines& set, F value)
{
    const int n = set.Size();
    if (n < 2) {
        return 0.0;
    }
    double sum = 0.0;
    for (int i = 0; i + 1 < n; ++i) {
        sum += value(i);
    }
    return sum / (n - 1);
}

double Ratio(double gap, double base)
{
    // A zero base gives 0, which is 1 away from a perfect ratio and so fails the tolerance test
    // instead of dividing by zero.
    return base == 0.0 ? 0.0 : gap / base;
}

}  // namespace

parallel::parallel() : segments(false, 10) {}

parallel::~parallel() = default;

double parallel::Search(tools::direct2d::wic& picture, int threshold)
{
    // A new body: copies handed out by Segment() keep the lines of the earlier search.
    segments = lines(false, 10);
    try {
        const int w = picture.IsEmpty() ? 0 : static_cast<int>(picture.Size().width);
        const int h = picture.IsEmpty() ? 0 : static_cast<int>(picture.Size().height);
        fzmodule::measure::Labeling labeling;
        tools::direct2d::wic binary;
        if (w > 0 && h > 0 && labeling.Exec(&binary, picture, fzmodule::Rect{0, 0, w - 1, h - 1}, threshold, false,
                                            kMinArea)) {
            const int count = labeling.GravityX().Size();
            array<QPoint> seeds(0, count < 1 ? 1 : count);
            for (int i = 0; i < count; ++i) {
                seeds.Add(QPoint(static_cast<int>(std::lround(labeling.GravityX()[i])),
                                 static_cast<int>(std::lround(labeling.GravityY()[i]))));
            }
            multi tracer;
            tracer.Search(binary, seeds, kSmooth);
            const array<array<QPoint>>& outlines = tracer.Edges();
            int taken = 0;
            for (int i = 0; i < outlines.Size() && taken < kMaxOutlines; ++i) {
                // A seed without an outline leaves an empty entry, which this test skips too;
                // skipped entries do not count towards kMaxOutlines.
                if (outlines[i].Size() <= kMinOutline) {
                    continue;
                }
                ++taken;
                array<QPoint> corners;
                measure::pointd::ThinnerCopy(corners, outlines[i]);
                _SearchVerticalSegment(corners, segments);
            }

            for (int i = segments.Size() - 1; i >= 0; --i) {
                line& l = *segments[i];
                // With a width of 1000, lines whose first x is 50 to 949 stay. Length is tested
                // here, after pieces have been joined, not on each single piece.
                if (l.first.Distance(l.second) < kMinLength || l.first.x < kMargin ||
                    (static_cast<double>(w) - 1.0) - l.first.x < kMargin) {
                    // Turned so that first is the upper end; the band test below depends on it.
                    segments.Remove(i);
                } else if (l.first.y > l.second.y) {
                    std::swap(l.first, l.second);
                }
            }
        }

        for (int i = 0; i < segments.Size(); ++i) {
            for (int j = i + 1; j < segments.Size(); ++j) {
                if (segments[j]->first.x < segments[i]->first.x) {
                    segments.Swap(i, j);
                }
            }
        }

        std::vector<lines> bands(kBands);
        for (int b = 0; b < kBands; ++b) {
            const float y0 = kBandStep * static_cast<float>(b);
            const float y1 = y0 + kBandHeight;
            for (int i = 0; i < segments.Size(); ++i) {
                const line& l = *segments[i];
                // A line must cross the whole band: one from y 50 to 280 enters the bands at 60
                // and 120, but not those at 0 or 180. It is cut to the band's edges, so all lines
                // of a band are compared at the same two heights.
                if (l.first.y <= y0 && l.second.y >= y1) {
                    const tools::graphic::line through(l.first, l.second);
                    bands[b].Add(new line{pointd(through.X(y0), y0), pointd(through.X(y1), y1)});
                }
            }
        }

        segments = lines(false, 10);
        lines best;
        for (int b = 0; b < kBands; ++b) {
            lines result;
            _SearchEqualIntervalLine(result, bands[b]);
            // Strictly more lines are needed to replace the best, so on a tie the upper band
            // stays.
            if (result.Size() >= 2 && result.Size() > best.Size()) {
                best = result;
            }
        }
        if (best.Size() < 2) {
            return -1.0;
        }
        segments = best;

        // Exactly parallel at exactly equal spacing, in the mean direction of the lines.
        const double d = _AverageDistance(segments);
        const double a = _AverageAngle(segments);
        const pointd p = segments[0]->first;
        // Only the x of q is used: it gives the lower end's sideways shift, while each line keeps
        // its y values. With p.x = 100 and d = 20, the third line starts at x = 140.
        pointd q(p.x, p.y + kBandHeight);
        q.Rotation(a - 90.0, p);  // a line straight down has the direction 90 degrees
        for (int i = 0; i < segments.Size(); ++i) {
            segments[i]->first.x = p.x + i * d;
            segments[i]->second.x = q.x + i * d;
        }
        return d;
    } catch (const std::bad_alloc&) {
    } catch (const tools::exception&) {
    }
    // A failure may leave half-finished lines behind, so they are dropped and the caller sees the
    // same result as for no lines found.
    segments = lines(false, 10);
    return -1.0;
}

void parallel::_SearchVerticalSegment(array<QPoint>& outline, lines& out)
{
    for (int i = 0; i + 1 < outline.Size(); ++i) {
        const pointd a(outline[i].x(), outline[i].y());
        const pointd b(outline[i + 1].x(), outline[i + 1].y());
        if (a.x != b.x) {
            continue;
        }
        if (!out.IsEmpty()) {
            pointd& end = out.Last()->second;
            // Bridges one-pixel steps in a slightly slanted edge: (50,10)-(50,90) followed by
            // (51,90)-(51,200) becomes one line from (50,10) to (51,200).
            if (std::fabs(end.x - a.x) <= 1.0 && std::fabs(end.y - a.y) <= 1.0) {
                end = b;
                continue;
            }
        }
        out.Add(new line{a, b});
    }
}

void parallel::_SearchEqualIntervalLine(lines& out, lines& in)
{
    // Near duplicates of a line follow it in x order.
    {
        const int n = in.Size();
        std::vector<bool> marked(n, false);
        for (int i = 0; i < n;) {
            int j = i + 1;
            // Each line is compared with the first of its group, not with its predecessor: of x =
            // 100, 106 and 112, 106 is dropped and 112 starts a new group.
            while (j < n && in[j]->first.Distance(in[i]->first) < kDuplicate) {
                marked[j++] = true;
            }
            i = j;
        }
        RemoveMarked(in, marked);
    }
    // Stray lines: nearer than the mean gap to the left neighbour, not to the right one.
    {
        const double mean = _AverageDistance(in);
        const int n = in.Size();
        std::vector<bool> marked(n, false);
        // For x = 0, 100, 120, 200, 300 the mean gap is 75, and 120 goes because its gaps are 20
        // and 80. The end lines lack a neighbour and are not tested. Marks are set before any
        // removal, so each test sees the original neighbours.
        for (int i = 1; i + 1 < n; ++i) {
            const double x = in[i]->first.x;
            if (std::fabs(x - in[i - 1]->first.x) < mean && std::fabs(x - in[i + 1]->first.x) >= mean) {
                marked[i] = true;
            }
        }
        RemoveMarked(in, marked);
    }

    const int n = in.Size();
    if (n <= 1) {
        return;
    }
    // Two lines have a single gap with nothing to compare it to, so they are accepted as they are.
    if (n == 2) {
        out = in;
        return;
    }

    std::vector<int> chain;
    // Each pair (a - 1, b) proposes a reference gap, and the first pair that a third line
    // continues ends the search. For x = 0, 100, 200, 220 the first pair gives 100, the line at
    // 200 fits, and the gap of 20 ends the chain with three lines.
    for (int a = 1; a <= n - 2 && chain.empty(); ++a) {
        for (int b = a; b < n - 1 && chain.empty(); ++b) {
            const double g1 = std::fabs(in[a - 1]->first.x - in[b]->first.x);
            const double g2 = std::fabs(in[a - 1]->second.x - in[b]->second.x);
            int from = b;
            for (bool matched = true; matched;) {
                matched = false;
                for (int c = from + 1; c < n; ++c) {
                    const double r1 = Ratio(std::fabs(in[from]->first.x - in[c]->first.x), g1);
                    const double r2 = Ratio(std::fabs(in[from]->second.x - in[c]->second.x), g2);
                    // The gap has to fit at the top and the bottom of the band, which rejects a
                    // line of different slant.
                    if (std::fabs(1.0 - r1) <= kTolerance && std::fabs(1.0 - r2) <= kTolerance) {
                        if (chain.empty()) {
                            chain.push_back(a - 1);
                            chain.push_back(from);
                        }
                        chain.push_back(c);
                        from = c;
                        matched = true;
                        break;
                    }
                    // A misfit at the top ends this step; only a line that fits at the top but not
                    // at the bottom is passed over for the next one.
                    if (std::fabs(1.0 - r1) > kTolerance) {
                        break;
                    }
                }
            }
        }
    }
    for (int k : chain) {
        // Copied because the band's set owns the originals.
        out.Add(new line(*in[k]));
    }
}

double parallel::_AverageDistance(lines& set)
{
    // For lines in x order the gaps add up to last minus first: 10, 30 and 52 give 42 / 2 = 21.
    return MeanOverAllButLast(set, [&](int i) { return std::fabs(set[i + 1]->first.x - set[i]->first.x); });
}

double parallel::_AverageAngle(lines& set)
{
    return MeanOverAllButLast(set, [&](int i) { return tools::graphic::angle::Get(set[i]->first, set[i]->second); });
}

}  // namespace zel::shape::image
