#pragma once

// The conversions of one image window at one moment: where the shown picture stands in the
// window (zoom, pan, rotation, mirroring) and how the shown picture relates to its file.
// A value: the presenter takes it whole under its lock (IPresenter::Converter), so that every
// conversion made with it belongs to one state of the view even while another thread changes
// the view; it does not follow later changes. Any thread.
//
// Coordinates: window points are window pixels (origin top-left, y down); display points are
// window pixels relative to the shown picture's bounding box, before rotation and mirroring
// are undone (what ToLocal gives); picture points are pixels of the shown picture; file points
// are pixels of the image file, which is shown reduced when it is very large.
//
// Rotation: in degrees, a positive rotation turns the picture counter-clockwise on screen. This
// is the opposite sense of the geometry's angles (tools::graphic::pointd::Rotation and
// angle::Get turn +x towards +y in y-down pixels, clockwise on screen): a view rotation given
// to the geometry changes its sign first.

#include <QTransform>

#include "tools/graphic/pointd.h"

namespace zel {

class ViewConverter {
public:
    struct State {
        double viewWidth = 0.0;  // window pixels
        double viewHeight = 0.0;
        double pictureWidth = 0.0;  // the shown picture; 0 without one
        double pictureHeight = 0.0;
        double zoom = 0.0;  // window pixels per picture pixel
        double rotation = 0.0;
        bool mirrorHorizontal = false;
        bool mirrorVertical = false;
        tools::graphic::pointd offset;  // the pan of the picture's centre from the window's
        tools::graphic::pointd origin;  // the top-left of the picture's bounding box, window pixels
        tools::graphic::pointd display; // the size of that bounding box, window pixels
        double fileScale = 1.0;         // file pixels per picture pixel
    };

    ViewConverter() = default;
    explicit ViewConverter(const State& state) : mState(state) {}

    const State& Get() const { return mState; }
    double Zoom() const { return mState.zoom; }
    // The same moment with the file's pixels per shown pixel (the camera view knows its file).
    ViewConverter WithFileScale(double scale) const;

    // Window to picture through the whole placement (rotation and mirroring undone);
    // (-1, -1) while the view shows nothing (zoom 0).
    tools::graphic::pointd WindowToPicture(const tools::graphic::pointd& window) const;
    tools::graphic::pointd PictureToWindow(const tools::graphic::pointd& picture) const;
    tools::graphic::pointd PictureToFile(const tools::graphic::pointd& picture) const;
    // The placement of the picture in the window as a transform from picture to window pixels.
    QTransform PictureTransform() const;
    static QTransform PictureTransform(const State& state);

    // The presenter's own two steps, which leave rotation and mirroring out: a window point
    // relative to the shown picture and the pan, and a display point over the zoom ((0, 0) at
    // zoom 0). The measurement shapes keep their points in display pixels with these.
    tools::graphic::pointd ToLocal(const tools::graphic::pointd& window) const;
    tools::graphic::pointd ToImage(const tools::graphic::pointd& display) const;

private:
    State mState;
};

}  // namespace zel
