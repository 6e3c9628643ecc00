#pragma once

#include <QBrush>

#include <memory>

#include "interface/container/array.h"
#include "tools/direct2d/types.h"

namespace zel::tools::direct2d {

// A brush made by a target: a solid colour or a linear gradient. Copies share the brush
// (changing the colour of one changes it for all). An empty brush paints nothing.
// Threads: used by the thread that draws with it.
class brush {
public:
    // The description of a linear gradient: its stops (in any order) and the line it runs
    // along, in the coordinates of the target it is drawn on. Copies share the stops.
    struct gradient {
        container::array<gradient_stop> stops;
        pointf start;
        pointf end;
    };

    brush() = default;

    bool IsEmpty() const { return !mBody; }
    void Release() { mBody.reset(); }

    // The colour of a solid brush (transparent black for another brush).
    color Color() const;
    void SetColor(const color& c);
    // The opacity applied on top of the brush's colours, 1 by default.
    float Opacity() const;
    void SetOpacity(float opacity);

    // The Qt brush (an empty Qt brush when this one is empty).
    QBrush Brush() const;

private:
    friend class target;
    struct body {
        QBrush qt;
        color solid;
        float opacity = 1.0f;
    };
    std::shared_ptr<body> mBody;
};

// Converts a colour to Qt's form; components are clamped to 0..1.
QColor ToQColor(const color& c);

}  // namespace zel::tools::direct2d
