#pragma once

#include <QPoint>

#include <optional>

#include "tools/align16.h"
#include "tools/direct2d/wic.h"
#include "tools/graphic/pointd.h"

namespace zel::shape::image {

// The edges of an object around a seed pixel: walks from the seed to the right, left, up, down
// or along a line until the colour differs from the seed's by more than the tolerance.
//
// The picture stays locked for reading from construction to destruction: it must outlive the
// object and must not be written meanwhile. Coordinates are picture pixels, (0, 0) top-left,
// y downward. Every walk answers the first pixel outside the seed's colour band, or -1 in the
// walked coordinate when the border comes first. An object built on an empty picture or on a
// seed outside the picture has no band: every walk then answers (-1, -1). Not copyable (each
// object holds its own lock). One thread at a time.
class edge {
public:
    edge(tools::direct2d::wic& picture, const QPoint& seed, int threshold);
    virtual ~edge();

    edge(const edge&) = delete;
    edge& operator=(const edge&) = delete;

    QPoint Right() { return _SearchHorz(true); }
    QPoint Left() { return _SearchHorz(false); }
    QPoint Top() { return _SearchVert(false); }
    QPoint Bottom() { return _SearchVert(true); }

    // The walk along the line through the seed and `toward`: forward means toward larger x
    // for lines flatter than 45 degrees and toward larger y for steeper ones, whatever side of
    // the seed `toward` lies on; each step advances one pixel along the major axis. (-1, -1)
    // when `toward` is the seed itself or is not a finite point.
    QPoint Gradient(const tools::graphic::pointd& toward, bool forward);

    // Whether the seed lay inside the picture, so that the walks have a band to compare with.
    bool IsValid() const { return !condition.IsEmpty(); }

protected:
    QPoint _SearchHorz(bool forward);
    QPoint _SearchVert(bool forward);

private:
    std::optional<tools::direct2d::wic::lock> lock;
    tools::align16 condition;   // six bytes: upper and lower blue, green, red
    QPoint seed;
};

}  // namespace zel::shape::image
