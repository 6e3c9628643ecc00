// A user's session with comments: a text and an arrow written on one picture, copied, and
// pasted into the view of a second picture.

#include "control/custom/CommandIds.h"
#include "application/window/dialog/Text.h"
#include "interface/IShapeOption.h"
#include "control/custom/RibbonComboBox.h"
#include "shape/base/Controller.h"
#include "shape/base/Plane.h"
#include "shape/comment/Line.h"
#include "shape/comment/Text.h"
#include "tests/e2e/E2eProgram.h"

namespace zel::test::e2e {
namespace {

using namespace zel::control::command;


// The comment shapes of a view, in drawing order.
std::vector<shape::base::Shape*> Comments(ICameraView* camera)
{
    std::vector<shape::base::Shape*> shapes;
    auto* controller = dynamic_cast<shape::base::Controller*>(camera ? camera->ShapeController() : nullptr);
    if (!controller)
        return shapes;
    const auto& planes = controller->Planes();
    for (int i = 0; i < planes.Size(); ++i)
        if (planes[i]->Type() == shape::base::Plane::eComment)
            for (int j = 0; j < planes[i]->List().Size(); ++j)
                shapes.push_back(planes[i]->List()[j]);
    return shapes;
}

template <class T>
T* First(ICameraView* camera, IShape::eType type)
{
    for (shape::base::Shape* shape : Comments(camera))
        if (shape->Type() == type)
            return dynamic_cast<T*>(shape);
    return nullptr;
}

int SelectedCount(ICameraView* camera)
{
    auto* controller = dynamic_cast<shape::base::Controller*>(camera->ShapeController());
    if (!controller)
        return -1;
    controller->Selection().Purge();
    return controller->Selection().Size();
}

// The points of a comment shape in view pixels.
std::vector<QPointF> Points(const shape::base::Shape* shape)
{
    std::vector<QPointF> points;
    if (const auto* normal = dynamic_cast<const shape::base::NormalShape*>(shape))
        for (int i = 0; i < normal->Points().Size(); ++i)
            points.emplace_back(normal->Points()[i].x, normal->Points()[i].y);
    return points;
}

// How many pixels of a screenshot's area show the colour (the text's ink).
int InkPixels(const QImage& shot, const QRect& area, const tools::direct2d::color& ink)
{
    const QColor colour = QColor::fromRgbF(ink.r, ink.g, ink.b);
    int count = 0;
    const QRect inside = area.intersected(shot.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb pixel = shot.pixel(x, y);
            count += std::abs(qRed(pixel) - colour.red()) + std::abs(qGreen(pixel) - colour.green()) +
                         std::abs(qBlue(pixel) - colour.blue()) < 60;
        }
    return count;
}

// The pixels of a frame's area on the screen, as the user sees them now.
QImage OnScreen(QWidget* frame, const QRect& area)
{
    const QPoint at = frame->mapToGlobal(area.topLeft());
    return QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), area.width(), area.height()).toImage();
}

// Waits until the frame's area shows the ink on `more` pixels more than `bare` did: the view
// draws on its own thread, a frame after the change.
bool ShowsInk(QWidget* frame, const QRect& area, const tools::direct2d::color& ink, const QImage& bare, int more = 40)
{
    const int before = InkPixels(bare, area, ink);
    return WaitFor([&] {
        const QImage now = OnScreen(frame, area);
        return InkPixels(now, now.rect(), ink) - before > more;
    });
}

// Waits until the screen shows the view's picture: the window pixel of a picture point has
// the colour of that point in the picture's file.
bool ShowsPicture(measure::main::CameraView* window, const fs::path& file, const QPointF& point)
{
    const QImage picture(QString::fromStdString(file.string()));
    const QRgb expected = picture.pixel(point.toPoint());
    const QPointF at = window->PictureToWindow(point);
    return WaitFor([&] {
        const QPoint global = window->mapToGlobal(at.toPoint());
        const QRgb shown = QGuiApplication::primaryScreen()->grabWindow(0, global.x(), global.y(), 1, 1).toImage().pixel(0, 0);
        return std::abs(qRed(shown) - qRed(expected)) + std::abs(qGreen(shown) - qGreen(expected)) +
                   std::abs(qBlue(shown) - qBlue(expected)) < 40;
    });
}

// The frame's screenshot area of a rectangle of the camera window's pixels.
QRect OnFrame(measure::main::CameraView* window, MainFrame* frame, const QRectF& area)
{
    return QRect(window->mapTo(frame, area.topLeft().toPoint()), window->mapTo(frame, area.bottomRight().toPoint()));
}

TEST(GlE2eComment, ATextAndAnArrowAreCopiedIntoTheViewOfASecondPicture)
{
    if (RanAsParent())
        return;
    const QString words = QStringLiteral("Crack 12");
    const fs::path pictures = PicturesFolder();
    Program program;
    ASSERT_TRUE(program.Started());
    ICameraView* first = program.OpenShown(pictures / "calibrated.jpg");
    ASSERT_TRUE(first);
    Hand hand(first);
    measure::main::CameraView* window = hand.Window();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(ShowsPicture(window, pictures / "calibrated.jpg", {700, 100})) << "the picture is not shown";
    const QImage bare = Shot("01-opened", program.Frame());

    // The text: a box dragged on the picture, then the words typed into the text dialog.
    {
        ModalAnswers answers;
        answers.Then([&](QWidget* top) {
            auto* dialog = qobject_cast<application::window::dialog::Text*>(top);
            auto* buttons = dialog ? dialog->findChild<QDialogButtonBox*>() : nullptr;
            if (!buttons || !buttons->button(QDialogButtonBox::Ok) || !dialog->isVisible())
                return false;
            QTest::keyClicks(dialog->TextEdit(), words);
            Shot("02-text-dialog", dialog);
            ModalAnswers::ClickLater(buttons->button(QDialogButtonBox::Ok));
            return true;
        });
        program.ClickRibbon(kCmdCommentText);
        hand.Drag({150, 150}, {400, 230});
        ASSERT_TRUE(WaitFor([&] { return answers.Done() && !QApplication::activeModalWidget(); })) << "no text dialog";
    }
    auto* text = First<shape::comment::Text>(first, IShape::eCommentText);
    ASSERT_NE(text, nullptr) << "the drag made no text box";
    EXPECT_EQ(control::ToQString(text->Content()), words);
    // The box is where the drag went, in the window's pixels.
    const QPoint from = hand.At(150, 150), to = hand.At(400, 230);
    const std::vector<QPointF> box = Points(text);
    ASSERT_EQ(box.size(), 2u);
    EXPECT_EQ(box[0], QPointF(from));
    EXPECT_EQ(box[1], QPointF(to));

    // The arrow: a click where it starts, a click where its head goes.
    program.ClickRibbon(kCmdCommentArrow);
    hand.Clicks({{200, 400}, {500, 450}});
    auto* arrow = First<shape::comment::Line>(first, IShape::eCommentArrow);
    ASSERT_NE(arrow, nullptr) << "the clicks made no arrow";
    const QPoint tail = hand.At(200, 400), head = hand.At(500, 450);
    EXPECT_EQ(Points(arrow), (std::vector<QPointF>{QPointF(tail), QPointF(head)}));
    EXPECT_EQ(arrow->StartCap().mStyle, 0);
    EXPECT_NE(arrow->EndCap().mStyle, 0) << "the arrow has no head";
    // The right button leaves the drawing mode.
    hand.Send(QEvent::MouseButtonPress, head + QPoint(40, 40), Qt::RightButton);
    hand.Send(QEvent::MouseButtonRelease, head + QPoint(40, 40), Qt::RightButton);
    ASSERT_EQ(first->ShapeController()->Mode(), IShape::eNone);

    // The words are seen: the first line of the box holds the text's colour where the bare
    // picture did not.
    auto* option = dynamic_cast<ICommentTextOption*>(text->Property());
    ASSERT_NE(option, nullptr);
    const tools::direct2d::color ink = option->mFontColor;
    const QRectF line(box[0] + QPointF(3, 3), QSizeF(box[1].x() - box[0].x() - 6, option->mFontSize * 1.5));
    EXPECT_TRUE(ShowsInk(program.Frame(), OnFrame(window, program.Frame(), line), ink, bare)) << "the text is not seen in its box";
    Shot("03-text-and-arrow", program.Frame());

    // Selected: a click on the text, Ctrl + click on the arrow.
    hand.Clicks({{275, 190}});
    EXPECT_EQ(SelectedCount(first), 1);
    // The ribbon shows the selected box's fill transparency, whatever steps its list offers.
    auto* fill = program.Frame()->Ribbon()->Find<control::custom::RibbonComboBox>(kCmdCommentFillTransparency, false);
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->GetEditText(), QStringLiteral("%1%").arg(std::lround(100.0 - 100.0 * option->mBackColor.a)));
    hand.Click({350, 425}, Qt::ControlModifier);
    EXPECT_EQ(SelectedCount(first), 2) << "Ctrl + click did not add the arrow";
    // The select-all command selects the same two.
    program.ClickRibbon(kCmdSelectAllComments);
    EXPECT_EQ(SelectedCount(first), 2);
    Shot("04-selected", program.Frame());
    program.ClickRibbon(kCmdCopy);

    // The second picture in a tab of its own; the paste lands 20 px right of and below the
    // copied shapes.
    ICameraView* second = program.OpenByDrop(pictures / "particles.png");
    ASSERT_TRUE(second && second != first && second->Presenter());
    auto* secondWindow = dynamic_cast<measure::main::CameraView*>(second);
    ASSERT_NE(secondWindow, nullptr);
    ASSERT_TRUE(ShowsPicture(secondWindow, pictures / "particles.png", {700, 100})) << "the second picture is not shown";
    EXPECT_TRUE(Comments(second).empty());
    const QImage secondBare = Shot("05-second-picture", program.Frame());
    program.ClickRibbon(kCmdPaste);
    auto* pastedText = First<shape::comment::Text>(second, IShape::eCommentText);
    auto* pastedArrow = First<shape::comment::Line>(second, IShape::eCommentArrow);
    ASSERT_NE(pastedText, nullptr) << "no text was pasted";
    ASSERT_NE(pastedArrow, nullptr) << "no arrow was pasted";
    EXPECT_EQ(Comments(second).size(), 2u);
    EXPECT_EQ(control::ToQString(pastedText->Content()), words);
    const QPointF step(20, 20);
    EXPECT_EQ(Points(pastedText), (std::vector<QPointF>{box[0] + step, box[1] + step}));
    EXPECT_EQ(Points(pastedArrow), (std::vector<QPointF>{QPointF(tail) + step, QPointF(head) + step}));
    EXPECT_NE(pastedArrow->EndCap().mStyle, 0) << "the pasted arrow lost its head";
    EXPECT_EQ(SelectedCount(second), 2) << "the pasted shapes are not the selection";
    // The first view keeps its own two.
    EXPECT_EQ(Comments(first).size(), 2u);
    EXPECT_TRUE(ShowsInk(program.Frame(), OnFrame(secondWindow, program.Frame(), line.translated(step)), ink, secondBare))
        << "the pasted text is not seen";
    // And the arrow's line, about its middle.
    const QPointF middle = (QPointF(tail) + QPointF(head)) / 2 + step;
    EXPECT_TRUE(ShowsInk(program.Frame(), OnFrame(secondWindow, program.Frame(), QRectF(middle - QPointF(5, 5), QSizeF(11, 11))),
                         pastedArrow->Property()->mColor, secondBare, 8))
        << "the pasted arrow is not seen";
    Shot("06-pasted-in-second-view", program.Frame());

    // Back on the first picture's tab, its picture is seen again.
    QTabBar* tabs = program.Frame()->MdiArea()->findChild<QTabBar*>();
    ASSERT_NE(tabs, nullptr);
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(0).center());
    ASSERT_TRUE(WaitFor([&] { return program.Application().ActiveCameraView() == first; }));
    EXPECT_TRUE(ShowsPicture(window, pictures / "calibrated.jpg", {700, 100})) << "the first picture is not seen on its tab";
    Shot("07-first-tab-again", program.Frame());
    program.Quit();
}

}  // namespace
}  // namespace zel::test::e2e
