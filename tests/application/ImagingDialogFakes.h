#pragma once

#include <functional>

// Fakes for the imaging dialog tests: a shape controller that records the mode switches the
// dialogs make and hands out the selection the test gives it, a count shape with its option
// record, and a measure setting of plain fields. Plus the picture the tests work on: a
// synthetic micrograph of round particles on a grainy background.

#include <map>
#include <string>
#include <vector>

#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include "interface/IImageFile.h"
#include "interface/IMeasureSetting.h"
#include "interface/IShape.h"
#include "interface/IShapeController.h"
#include "interface/IShapeOption.h"
#include "interface/filter/IBinarization.h"
#include "tests/fakes/CallLog.h"
#include "tests/fakes/FakeMeasureSetting.h"
#include "tests/fakes/NullShapeController.h"
#include "tools/direct2d/wic.h"

namespace zel::application::test {

class FakeController : public fakes::NullShapeController, public fakes::CallLog {
public:
    bool HideAllShape() const override { return mHidden; }
    void HideAllShape(bool hide) override
    {
        Record(hide ? "HideAllShape(true)" : "HideAllShape(false)");
        mHidden = hide;
    }
    bool AutoCountMode() const override { return mAutoCount; }
    void AutoCountMode(bool on) override
    {
        Record(on ? "AutoCountMode(true)" : "AutoCountMode(false)");
        mAutoCount = on;
    }
    void GridEditMode(bool on) override { Record(on ? "GridEditMode(true)" : "GridEditMode(false)"); }
    bool FileCutSaveMode() const override { return mCutSave; }
    void FileCutSaveMode(bool on) override
    {
        Record(on ? "FileCutSaveMode(true)" : "FileCutSaveMode(false)");
        mCutSave = on;
    }
    IShape::eType Mode() override { return mMode; }
    void Mode(IShape::eType type) override
    {
        Record("Mode(" + std::to_string(int(type)) + ")");
        mMode = type;
        if (mOnMode)
            mOnMode(type);
    }
    void SelectShape(tools::container::array<IShape*>& shapes) override
    {
        for (IShape* shape : mSelection)
            shapes.Add(shape);
    }
    IShape* SystemShape(IShape::eType type) override
    {
        auto it = mSystem.find(type);
        return it == mSystem.end() ? nullptr : it->second;
    }
    void ShowSystemShape(IShape::eType type, bool show) override
    {
        Record("ShowSystemShape(" + std::to_string(int(type)) + (show ? ",true)" : ",false)"));
    }
    bool ShowSystemShape(IShape::eType) const override { return false; }

    std::vector<IShape*> mSelection;
    std::map<IShape::eType, IShape*> mSystem;
    IShape::eType mMode = IShape::eNone;
    bool mHidden = false;
    bool mAutoCount = false;
    bool mCutSave = false;
    // What the application does on a mode change (the main frame destroys the option dialog).
    std::function<void(IShape::eType)> mOnMode;
};

// A shape with the record it is given, counting its recalculations.
class RecordShape : public IShape {
public:
    RecordShape(eType type, IShapeProperty* record) : IShape(type, record) {}
    bool IsVisible() const override { return true; }
    void Recalc() override { ++mRecalcs; }
    int mRecalcs = 0;
};

// An automatic count: its options live here and the record points at them.
struct CountShape {
    CountShape() : shape(IShape::eType(0x100025), new IAutoCountOption(smooth, areaMin, maxRatio, binarization)) {}
    int smooth = 3;
    int areaMin = 10;
    float maxRatio = 0.5f;
    IBinarization binarization;
    RecordShape shape;
};

// Every result item is shown.
class FakeMeasureSetting : public fakes::FakeMeasureSetting {
public:
    FakeMeasureSetting()
    {
        mDisp.fill(true);
        mSpare = true;
    }
};

// A grey micrograph: a grainy background of value about 60 with bright round particles of
// value about 200 on a regular grid, each radius 6 to 14 pixels.
inline tools::direct2d::wic Micrograph(int width, int height, bool colour = false)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    QRandomGenerator noise(7);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int v = 50 + int(noise.bounded(20));
            line[x] = qRgb(v, v + 5, v + 10);
        }
    }
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QRandomGenerator sizes(11);
    for (int y = 20; y < height - 10; y += 40)
        for (int x = 20; x < width - 10; x += 40) {
            const int r = 6 + int(sizes.bounded(9));
            painter.setBrush(colour && (x / 40 + y / 40) % 2 ? QColor(200, 80, 60) : QColor(205, 200, 190));
            painter.drawEllipse(QPoint(x + int(sizes.bounded(8)), y + int(sizes.bounded(8))), r, r);
        }
    painter.end();
    return tools::direct2d::wic::FromImage(image);
}

}  // namespace zel::application::test
