// The view's render thread draws while the GUI thread changes modes, visibility, zoom,
// calibration and the selection: every one of those takes the controller's lock.

#include <atomic>
#include <thread>

#include "interface/IPainter.h"
#include "tests/shape/ControllerFixture.h"

namespace zel::shape::test {
namespace {

using GuiControllerThreads = ControllerWorld;

TEST_F(GuiControllerThreads, DrawingRunsWhileTheGuiThreadChangesEverythingItDraws)
{
    Put(Comment(), IShape::eCommentRectangle, 100, 100, 150, 130);
    Put(Measure(), IShape::eMeasureLine, 100, 200, 150, 200);
    std::atomic<bool> stop{false};
    std::atomic<int> frames{0};
    std::thread render([&] {
        IPainter painter;
        painter.Create(64, 64);
        while (!stop.load()) {
            painter.Begin(true);
            for (eViewLayer layer : {eLayerMeasure, eLayerBackOverlay, eLayerFrontOverlay, eLayerComment})
                C().Draw(layer, painter);
            if (C().SelectShapeType() != IShape::eNone)
                C().Draw(eLayerSelection, painter);
            painter.End();
            frames.fetch_add(1);
        }
    });
    for (int i = 0; i < 150 || frames.load() < 20; ++i) {
        const bool odd = (i % 2) != 0;
        C().Mode(IShape::eCommentPolyline);
        Click(10 + i % 40, 300);  // a half-plotted shape, discarded by the next Mode
        C().Mode(odd ? IShape::eMeasureLine : IShape::eNone);
        C().ShowCommentPlane(odd);
        C().ShowMeasurePlane(!odd);
        C().ShowSystemPlane(odd);
        C().ShowSystemShape(IShape::eSystemGrid, !odd);
        C().ChangeScale();
        C().ChangeCalibration();
        C().Mode(IShape::eNone);
        C().SelectAllCommentShape();
        C().Paste();
        C().SelectAllMeasureShape();
        C().CancelSelect();
    }
    stop = true;
    render.join();
    EXPECT_GE(frames.load(), 20);
    EXPECT_EQ(Measure()->List().Size(), 1);
}

}  // namespace
}  // namespace zel::shape::test
