// The program as a user sees it: a picture opened in the running program, a length, a circle
// and an area drawn with the mouse, the screen taken at fit, at 400 % and turned by 90°. The
// screenshots go to look/ beside the test binary, to be looked at.

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QThread>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "control/custom/CommandIds.h"
#include "control/custom/RibbonBar.h"
#include "control/custom/RibbonComboBox.h"
#include "interface/ICameraView.h"
#include "interface/IOutputItem.h"
#include "interface/IShapeController.h"
#include "measure/main/ImageView.h"
#include "measure/main/MainFrame.h"
#include "tests/measure/StartupApplication.h"

namespace zel::test {
namespace {

using namespace control::command;

using measure::main::ImageView;

// A picture like a micrograph: a soft background with dark round grains and a bright band.
QImage Micrograph(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int shade = 170 + static_cast<int>(30.0 * std::sin(x / 90.0) * std::cos(y / 70.0));
            row[x] = qRgb(shade, shade - 10, shade - 25);
        }
    }
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(230, 225, 205));
    painter.drawRect(QRect(0, height / 2 - 40, width, 80));
    painter.setBrush(QColor(60, 50, 45));
    for (int i = 0; i < 40; ++i) {
        const int x = (i * 197) % width;
        const int y = (i * 131) % height;
        const int r = 8 + (i * 7) % 25;
        painter.drawEllipse(QPoint(x, y), r, r);
    }
    return image;
}

class GlImageViewLook : public ProgramTest {
protected:
    void Settle(int ms = 300)
    {
        for (int i = 0; i < ms / 10; ++i) {
            QCoreApplication::processEvents();
            QThread::msleep(10);
        }
    }

    void Mouse(QEvent::Type type, QPoint at)
    {
        QWidget& widget = mView->Camera();
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
        QMouseEvent event(type, QPointF(at), widget.mapToGlobal(QPointF(at)),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
        QCoreApplication::sendEvent(&widget, &event);
        QCoreApplication::processEvents();
    }

    void Click(QPoint at)
    {
        Mouse(QEvent::MouseMove, at);
        Mouse(QEvent::MouseButtonPress, at);
        Mouse(QEvent::MouseButtonRelease, at);
    }

    void DoubleClick(QPoint at)
    {
        Click(at);
        Mouse(QEvent::MouseButtonPress, at);
        Mouse(QEvent::MouseButtonDblClick, at);
        Mouse(QEvent::MouseButtonRelease, at);
    }

    // The whole screen as the X server shows it, written to look/<name>.png, and the view's
    // frame as composed, to look/<name>-frame.png; the frame is returned, the screen kept.
    QImage Shot(const char* name)
    {
        Settle();
        QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        mScreen = screen;
        const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/look");
        QDir().mkpath(folder);
        screen.save(folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
        const QImage frame = mView ? mView->Camera().Grab() : QImage();
        frame.save(folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral("-frame.png"));
        return frame;
    }

    // The screen's pixel at a point of the view.
    QRgb OnScreen(QPoint at) const
    {
        const QPoint global = mView->Camera().mapToGlobal(at);
        return mScreen.pixel(global - QGuiApplication::primaryScreen()->geometry().topLeft());
    }

    QImage mScreen;
};

TEST_F(GlImageViewLook, ALengthACircleAndAnAreaDrawnByMouseAtFitAt400AndTurned)
{
    if (!OwnProcess())
        return;
    const fs::path picture = HomePicture("grains.png", Micrograph(1600, 1200));
    ASSERT_FALSE(picture.empty());
    ASSERT_TRUE(Start());
    mApplication->MainWindow()->showMaximized();
    ASSERT_TRUE(OpenPicture(picture));
    ASSERT_NE(mView, nullptr);
    ICameraView* camera = mView->CameraView();
    ASSERT_NE(camera, nullptr);
    IShapeController* controller = camera->ShapeController();
    ASSERT_NE(controller, nullptr);
    Settle(800);
    Shot("0-opened");

    const QSize area = mView->Camera().size();
    const QPoint c(area.width() / 2, area.height() / 2);
    // A length: two clicks.
    ASSERT_TRUE(mView->OnCommand(kCmdMeasureLength));
    Click(c + QPoint(-200, -120));
    Click(c + QPoint(100, -160));
    // A circle through three points.
    ASSERT_TRUE(mView->OnCommand(kCmdMeasureCircle));
    Click(c + QPoint(150, 40));
    Click(c + QPoint(230, 120));
    Click(c + QPoint(150, 200));
    // An area: four corners, the last one double-clicked.
    ASSERT_TRUE(mView->OnCommand(kCmdMeasureArea));
    Click(c + QPoint(-260, 40));
    Click(c + QPoint(-60, 60));
    Click(c + QPoint(-80, 190));
    DoubleClick(c + QPoint(-240, 170));
    mApplication->ResetMode();
    controller->Mode(IShape::eNone);
    camera->Render();

    const QImage fitted = Shot("1-fit");
    // What the view composed is what the screen shows (not a transparent or black window).
    for (const QPoint& at : {c, c + QPoint(-150, -150), c + QPoint(200, 100)}) {
        const QRgb shown = OnScreen(at);
        const QRgb composed = fitted.pixel(at);
        EXPECT_NEAR(qRed(shown), qRed(composed), 8) << at.x() << "," << at.y();
        EXPECT_NEAR(qGreen(shown), qGreen(composed), 8) << at.x() << "," << at.y();
        EXPECT_NEAR(qBlue(shown), qBlue(composed), 8) << at.x() << "," << at.y();
    }
    EXPECT_GE(controller->MeasureList().Size(), 3);

    // 400 % typed into the ribbon's zoom box, as a user does.
    auto* zoom = mApplication->MainWindow()->Ribbon()->Find<control::custom::RibbonComboBox>(358, false);
    ASSERT_NE(zoom, nullptr);
    zoom->SetEditText(QStringLiteral("400"));
    ASSERT_TRUE(mView->OnCommand(kCmdZoom));
    const QImage zoomed = Shot("2-zoom-400");
    EXPECT_NEAR(camera->Presenter()->Zoom(), 4.0, 1e-9);

    ASSERT_TRUE(mView->OnCommand(kCmdRotateRight));
    ASSERT_TRUE(mView->OnCommand(kCmdZoomFit));
    const QImage turned = Shot("3-rotated");
    EXPECT_NE(std::lround(camera->Presenter()->Rotation()) % 360, 0);
    EXPECT_NE(fitted, zoomed);
    EXPECT_NE(fitted, turned);
}

}  // namespace
}  // namespace zel::test
