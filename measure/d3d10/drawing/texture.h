#pragma once

// OpenGL image view: the double-buffered pictures in system memory a layer is drawn into.

#include "tools/direct2d/wic.h"

namespace zel::d3d10::drawing {

// A double-buffered pair of drawing targets: pictures in system memory that a painter draws
// into (the back buffer) while the last complete drawing (the front buffer) is composed.
// Whoever draws flips the index afterwards. Pictures are premultiplied BGRA of one size.
// Sizes are in window pixels; a target drawn into has ratio device pixels a window pixel (its
// device pixel ratio set, so that a painter on it draws in window pixels), so that shapes are
// as sharp on a scaled screen as the screen is.
// A target's pixels are allocated when it is first asked for as the back buffer: a layer that
// is never drawn into holds no memory, and an unallocated front buffer is empty (transparent).
// Threads: no lock of its own; the owning layer's lock guards every operation.
class texture {
public:
    texture() = default;
    texture(const texture&) = delete;
    texture& operator=(const texture&) = delete;
    virtual ~texture() = default;

    // Both targets made anew at the size (whole window pixels, at least 1) with ratio device
    // pixels a window pixel, transparent; index 0. Their pixels come with the first use as the
    // back buffer.
    virtual void Create(int width, int height, double ratio = 1.0);
    // Index -1, both targets released.
    virtual void Release();

    // -1 before Create, else 0 or 1.
    int Current() const { return mCurrent; }
    tools::direct2d::wic& Front() { return mTarget[mCurrent < 0 ? 0 : mCurrent]; }
    // The back buffer, allocated (transparent) at the size if it has no pixels yet.
    tools::direct2d::wic& Back();
    // Puts a finished picture in as the back buffer (sharing its pixels) without drawing.
    void SetBack(const tools::direct2d::wic& picture) { mTarget[mCurrent < 0 ? 0 : 1 - mCurrent] = picture; }
    void Flip()
    {
        if (mCurrent >= 0)
            mCurrent = 1 - mCurrent;
    }
    // The front buffer's size in window pixels (a picture's own pixels divided by its device
    // pixel ratio), or the size given to Create while it has no pixels; (0, 0) before Create.
    int Width() const;
    int Height() const;

private:
    tools::direct2d::wic mTarget[2];
    int mCurrent = -1;
    int mWidth = 0;   // as given to Create
    int mHeight = 0;
    double mRatio = 1.0;
};

}  // namespace zel::d3d10::drawing
