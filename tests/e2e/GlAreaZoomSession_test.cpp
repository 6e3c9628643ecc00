// A user draws an area on the calibrated picture, turns the wheel to zoom in and out, and reads
// the same area in the measure list at every zoom.

#include <QWheelEvent>

#include <vector>

#include "control/custom/CommandIds.h"
#include "tests/e2e/E2eProgram.h"

namespace zel::test::e2e {
namespace {

using namespace zel::control::command;

std::string Joined(QAbstractItemView* list) { return RowTexts(list).join("\n").toStdString(); }

TEST(GlE2eAreaZoom, AnAreaReadsTheSameAtEveryZoom)
{
    if (RanAsParent())
        return;
    constexpr double kUm = Pictures::kScale / Pictures::kPixels;  // μm per pixel
    Program program;
    ASSERT_TRUE(program.Started());
    ICameraView* camera = program.OpenShown(PicturesFolder() / "calibrated.jpg");
    ASSERT_TRUE(camera);
    if (!program.Offered(kCmdMeasureArea))
        GTEST_SKIP() << "the image view does not offer the area command yet";
    QAbstractItemView* list = program.Application().MeasureList()->FindList(program.Frame()->Documents().front());

    // A square of about 200 picture pixels, its corners on the window pixels the clicks land on.
    const std::vector<QPointF> corners = {{100, 100}, {300, 100}, {300, 300}, {100, 300}};
    program.ClickRibbon(kCmdMeasureArea);
    Hand hand(camera);
    hand.Clicks(corners);
    hand.DoubleClick(corners.back());
    ASSERT_TRUE(WaitFor([&] { return !RowTexts(list).isEmpty(); }, 5000)) << "no row for the area";

    // The picture pixels whose centre lies inside the drawn square.
    const QPointF a = hand.Window()->WindowToPicture(QPointF(hand.At(corners[0].x(), corners[0].y())));
    const QPointF c = hand.Window()->WindowToPicture(QPointF(hand.At(corners[2].x(), corners[2].y())));
    const double columns = std::ceil(c.x() - 0.5) - std::ceil(a.x() - 0.5);
    const double rows = std::ceil(c.y() - 0.5) - std::ceil(a.y() - 0.5);
    const double expected = columns * rows * kUm * kUm;
    EXPECT_TRUE(Shows(list, expected)) << Joined(list) << " lacks " << expected << " at zoom " << camera->Presenter()->Zoom();
    Shot("01-drawn", program.Frame());

    // The wheel zooms in about the view's middle, then out past the zoom it was drawn at.
    QWidget* view = hand.Window();
    const QPoint centre = view->rect().center();
    const auto wheel = [&](int notches) {
        const double before = camera->Presenter()->Zoom();
        for (int i = 0; i < std::abs(notches); ++i) {
            QWheelEvent event(QPointF(centre), QPointF(view->mapToGlobal(centre)), QPoint(), QPoint(0, notches < 0 ? -120 : 120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(view, &event);
            QTest::qWait(30);
        }
        return camera->Presenter()->Zoom() != before;
    };
    const double drawnAt = camera->Presenter()->Zoom();
    ASSERT_TRUE(wheel(-3)) << "the wheel did not zoom";
    EXPECT_NE(drawnAt, camera->Presenter()->Zoom());
    EXPECT_TRUE(WaitFor([&] { return Shows(list, expected); }, 3000))
        << Joined(list) << " lacks " << expected << " at zoom " << camera->Presenter()->Zoom();
    Shot("02-zoomed-in", program.Frame());
    ASSERT_TRUE(wheel(5));
    EXPECT_TRUE(WaitFor([&] { return Shows(list, expected); }, 3000))
        << Joined(list) << " lacks " << expected << " at zoom " << camera->Presenter()->Zoom();
    Shot("03-zoomed-out", program.Frame());
    program.Quit();
}

}  // namespace
}  // namespace zel::test::e2e
