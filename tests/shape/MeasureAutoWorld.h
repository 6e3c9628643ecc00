#pragma once

// Pictures drawn by the tests for the automatic measurements, a measurement view at zoom 1
// that shows them, and the count plotted on it.

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdint>

#include "shape/measure/ACount.h"
#include "tests/shape/MeasureWorld.h"
#include "tools/direct2d/wic.h"

namespace zel::shape::test {

struct Bgr {
    uint8_t b, g, r;
};

inline constexpr Bgr kBlack{0, 0, 0};
inline constexpr Bgr kWhite{255, 255, 255};
inline constexpr Bgr kRed{0, 0, 255};
inline constexpr Bgr kGrey{128, 128, 128};

inline tools::direct2d::wic Picture(int width, int height, Bgr colour)
{
    tools::direct2d::wic picture;
    picture.Create(static_cast<float>(width), static_cast<float>(height));
    tools::direct2d::wic::lock pixels(picture, tools::direct2d::wic::lock::write);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = pixels.Bits() + y * pixels.Stride() + x * 4;
            p[0] = colour.b, p[1] = colour.g, p[2] = colour.r, p[3] = 255;
        }
    return picture;
}

// Every pixel (x, y) with inside(x, y) gets the colour.
template <class Inside>
void Paint(tools::direct2d::wic& picture, Bgr colour, Inside inside)
{
    tools::direct2d::wic::lock pixels(picture, tools::direct2d::wic::lock::write);
    for (int y = 0; y < pixels.Height(); ++y)
        for (int x = 0; x < pixels.Width(); ++x)
            if (inside(x, y)) {
                uint8_t* p = pixels.Bits() + y * pixels.Stride() + x * 4;
                p[0] = colour.b, p[1] = colour.g, p[2] = colour.r, p[3] = 255;
            }
}

inline void Box(tools::direct2d::wic& picture, int left, int top, int width, int height, Bgr colour)
{
    Paint(picture, colour, [&](int x, int y) {
        return x >= left && x < left + width && y >= top && y < top + height;
    });
}

class MeasureAutoWorld : public MeasureWorld {
protected:
    void SetUp() override
    {
        MeasureWorld::SetUp();
        mView.mPresenter.mZoom = 1.0;
        Calibrate(mCalibration, 1.0);
    }

    void Show(const tools::direct2d::wic& picture)
    {
        mView.mImage = picture;
        mView.mPresenter.mImageSize = tools::graphic::pointd(picture.Width(), picture.Height());
    }

    // A count made at a and put on the plane, its two corners plotted at a and b (view
    // pixels), not yet ended.
    measure::ACount* PlottedCount(float ax, float ay, float bx, float by, IShape::eType type = IShape::eMeasureACount)
    {
        auto* count = new measure::ACount(At(ax, ay), type);
        mPlane->Add(count);
        count->Plot(0, At(ax, ay));
        count->Plot(1, At(bx, by));
        return count;
    }

    // Runs the GUI thread's events until done() holds or the time is up; true when it holds.
    template <class Done>
    static bool Spin(Done done, int ms = 20000)
    {
        QElapsedTimer clock;
        clock.start();
        while (!done()) {
            if (clock.elapsed() > ms)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        return true;
    }
};

}  // namespace zel::shape::test
