// A user on a screen that Qt scales by 2 (QT_SCALE_FACTOR=2), under a desktop window manager,
// with the X server's own mouse: the picture fills the view, the pointer over a disc seen on
// the screen reads that disc's pixel in the status bar, a length drawn between two discs seen
// on the screen measures their distance, and at 700 % each picture pixel is a sharp square.

#include <QLabel>
#include <QRegularExpression>
#include <QStatusBar>

#include <algorithm>
#include <cmath>
#include <vector>

#include "control/custom/CommandIds.h"
#include "tests/e2e/E2eProgram.h"
#include "tests/e2e/WindowManager.h"

namespace zel::test::e2e::gl_scaled_screen_session_test {
namespace {

using namespace zel::control::command;

constexpr const char* kScale = "2";

// The session's phase with openbox managing the session's screen, scaled.
bool RanAsParentOnAScaledScreen()
{
    if (InSession())
        return false;
    WindowManager manager;
    Home home;
    const bool set = qEnvironmentVariableIsSet("QT_SCALE_FACTOR");
    const QByteArray before = qgetenv("QT_SCALE_FACTOR");
    qputenv("QT_SCALE_FACTOR", kScale);
    RunSession(home, 1);
    if (set)
        qputenv("QT_SCALE_FACTOR", before);
    else
        qunsetenv("QT_SCALE_FACTOR");
    return true;
}

// The view as the screen shows it, at the screen's own pixels.
QImage OnScreen(QWidget* view)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    const QPoint at = view->mapToGlobal(QPoint(0, 0));
    return screen ? screen->grabWindow(0, at.x(), at.y(), view->width(), view->height()).toImage() : QImage();
}

// The middles of the dark blobs a shot shows (its own pixels), those that touch its edge left
// out; ordered by x + y.
std::vector<QPointF> DarkBlobs(const QImage& shot)
{
    const int w = shot.width(), h = shot.height();
    std::vector<char> seen(static_cast<size_t>(w) * h, 0);
    std::vector<QPointF> blobs;
    const auto dark = [&](int x, int y) { return qGray(shot.pixel(x, y)) < 96; };
    for (int y0 = 0; y0 < h; ++y0)
        for (int x0 = 0; x0 < w; ++x0) {
            if (seen[size_t(y0) * w + x0] || !dark(x0, y0))
                continue;
            std::vector<QPoint> stack{{x0, y0}};
            seen[size_t(y0) * w + x0] = 1;
            double sx = 0, sy = 0;
            long n = 0;
            bool edge = false;
            while (!stack.empty()) {
                const QPoint p = stack.back();
                stack.pop_back();
                sx += p.x();
                sy += p.y();
                ++n;
                edge = edge || p.x() == 0 || p.y() == 0 || p.x() == w - 1 || p.y() == h - 1;
                for (const QPoint d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
                    const QPoint q = p + d;
                    if (q.x() < 0 || q.y() < 0 || q.x() >= w || q.y() >= h || seen[size_t(q.y()) * w + q.x()] || !dark(q.x(), q.y()))
                        continue;
                    seen[size_t(q.y()) * w + q.x()] = 1;
                    stack.push_back(q);
                }
            }
            if (!edge && n >= 50)
                blobs.emplace_back(sx / n + 0.5, sy / n + 0.5);
        }
    std::sort(blobs.begin(), blobs.end(), [](const QPointF& a, const QPointF& b) { return a.x() + a.y() < b.x() + b.y(); });
    return blobs;
}

// The position the status bar reads, or (-1, -1).
QPoint StatusPosition(MainFrame* frame)
{
    static const QRegularExpression position(QStringLiteral("\\((-?\\d+),(-?\\d+)\\) RGB"));
    for (QLabel* label : frame->statusBar()->findChildren<QLabel*>()) {
        const QRegularExpressionMatch match = position.match(label->text());
        if (match.hasMatch())
            return QPoint(match.captured(1).toInt(), match.captured(2).toInt());
    }
    return QPoint(-1, -1);
}

TEST(GlE2eScaledScreen, ThePointerAndALengthReadWhatTheScreenShows)
{
    if (RanAsParentOnAScaledScreen())
        return;
    if (!xinput::Available())
        GTEST_SKIP() << "xdotool is not installed";
    Program program;
    ASSERT_TRUE(program.Started());
    ASSERT_DOUBLE_EQ(2.0, program.Frame()->devicePixelRatioF()) << "the screen is not scaled";
    ICameraView* camera = program.OpenShown(PicturesFolder() / "particles.png");
    ASSERT_NE(camera, nullptr);
    auto* view = dynamic_cast<measure::main::CameraView*>(camera);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(WaitFor([&] { return view->IsExposed() && view->Frames() > 0; }));
    QTest::qWait(500);
    Shot("01-fitted", program.Frame());

    // The discs the screen shows, each found where it is drawn; the X server's pointer
    // positions are the screen's own pixels.
    const QImage shot = OnScreen(view);
    ASSERT_FALSE(shot.isNull());
    const double ratio = shot.devicePixelRatio();
    EXPECT_DOUBLE_EQ(2.0, ratio);
    const std::vector<QPointF> blobs = DarkBlobs(shot);
    ASSERT_EQ(Pictures::kDiscs.size(), blobs.size()) << "discs seen on the screen";
    const QPointF origin = QPointF(view->mapToGlobal(QPoint(0, 0))) * ratio;
    const auto pointer = [&](const QPointF& blob) { return (origin + blob).toPoint(); };
    // By x + y: (100, 100) first, (300, 120) next.
    const QPoint first = Pictures::kDiscs[0], second = Pictures::kDiscs[1];

    // The pointer over each of the two discs: the status bar names the disc's middle pixel.
    for (const auto& [blob, disc] : {std::pair{blobs[0], first}, std::pair{blobs[1], second}}) {
        ASSERT_TRUE(xinput::Run({QStringLiteral("mousemove"), QString::number(pointer(blob).x()), QString::number(pointer(blob).y())}));
        QPoint read;
        EXPECT_TRUE(WaitFor([&] {
            read = StatusPosition(program.Frame());
            return std::abs(read.x() - disc.x()) <= 2 && std::abs(read.y() - disc.y()) <= 2;
        }, 5000)) << "the status bar reads (" << read.x() << "," << read.y() << ") over the disc at (" << disc.x() << ","
                  << disc.y() << ")";
    }

    // At 700 % about the first disc each picture pixel is a sharp square: no grey where the
    // black disc meets the white.
    const QPointF at = view->PictureToWindow(QPointF(first));
    camera->Presenter()->Zoom(7.0, tools::graphic::pointd(at.x(), at.y()));
    camera->Render();
    QTest::qWait(500);
    Shot("02-700-percent", program.Frame());
    const QImage magnified = OnScreen(view);
    long grey = 0;
    for (int y = 0; y < magnified.height(); ++y)
        for (int x = 0; x < magnified.width(); ++x) {
            const int g = qGray(magnified.pixel(x, y));
            grey += g > 16 && g < 240;
        }
    EXPECT_LT(grey, long(magnified.width()) * magnified.height() / 1000) << "grey pixels at 700 %";
    camera->Presenter()->Fit();
    camera->Render();
    QTest::qWait(300);

    // A length from the first disc to the second, clicked with the server's mouse where the
    // screen shows them: their distance in pixels (the picture has no calibration).
    program.ClickRibbon(kCmdMeasureLength);
    ASSERT_TRUE(xinput::ClickAt(pointer(blobs[0])));
    ASSERT_TRUE(xinput::ClickAt(pointer(blobs[1])));
    QAbstractItemView* list = program.Application().MeasureList()->FindList(program.Frame()->Documents().front());
    ASSERT_TRUE(WaitFor([&] { return !Values(list).empty(); }, 5000)) << "the clicks made no length";
    const double expected = std::hypot(second.x() - first.x(), second.y() - first.y());
    const double measured = Values(list).front();
    EXPECT_NEAR(expected, measured, 2.0) << RowTexts(list).join("\n").toStdString();
    // The length's line is drawn where the screen shows the discs: through the middle
    // between them.
    const QPoint middle = ((blobs[0] + blobs[1]) / 2.0).toPoint();
    const auto lineThroughMiddle = [&] {
        const QImage drawn = OnScreen(view);
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx) {
                const QRgb c = drawn.pixel(middle.x() + dx, middle.y() + dy);
                if (qGreen(c) > qRed(c) + 60 && qGreen(c) > qBlue(c) + 60)
                    return true;
            }
        return false;
    };
    EXPECT_TRUE(WaitFor(lineThroughMiddle, 5000)) << "no line between the discs";
    Shot("03-length", program.Frame());
    program.Quit();
}

}  // namespace
}  // namespace zel::test::e2e::gl_scaled_screen_session_test
