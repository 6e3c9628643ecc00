// The desktop's keys on a picture of the running program (each key runs its ribbon button's
// command under the same enabling), the ribbon's tooltips that name them, the zoom box that
// shows the view's zoom, the Open dialog's filters, the refusal of a picture too large to
// load, and the print preview that lays the page out as printing does.

#include <QApplication>
#include <QBuffer>
#include <QImageReader>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "control/custom/CommandIds.h"
#include "control/custom/QtText.h"
#include "control/custom/RibbonBar.h"
#include "control/custom/RibbonComboBox.h"
#include "control/custom/RibbonElement.h"
#include "interface/ICameraView.h"
#include "interface/IFileList.h"
#include "interface/IImageFile.h"
#include "interface/IPresenter.h"
#include "interface/IShapeController.h"
#include "measure/main/CameraView.h"
#include "measure/main/DesktopKeys.h"
#include "measure/main/ImageView.h"
#include "measure/main/MainFrame.h"
#include "measure/wizard/ChildFrame.h"
#include "tests/measure/StartupApplication.h"
#include "tools/direct2d/wic.h"

namespace zel::test {
namespace {

using namespace control::command;

using measure::main::ImageView;

class GuiDesktopKeys : public ProgramTest {
protected:
    // Starts the program with a picture larger than its window, so that it is fitted below 1.
    bool Open() { return StartWithPicture("large.png", 1600, 1200); }
    // A key pressed on the picture, where it goes once the picture was clicked.
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(&mView->Camera(), &press);
        QCoreApplication::processEvents();
    }
    void Click(QPoint at)
    {
        QWidget* window = &mView->Camera();
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, QPointF(at), QPointF(window->mapToGlobal(at)), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(window, &event);
        }
        QCoreApplication::processEvents();
    }
    double Zoom() { return mView->Camera().Zoom(); }
    // The text the ribbon's zoom box shows, once the posted updates ran.
    QString ZoomBox()
    {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        auto* box = mApplication->MainWindow()->Ribbon()->Find<control::custom::RibbonComboBox>(358);
        return box ? box->GetEditText() : QString();
    }

};

TEST_F(GuiDesktopKeys, EscapeGivesUpTheShapeThenTheToolAndDeleteRemovesTheSelection)
{
    if (!OwnProcess())
        return;
    ASSERT_TRUE(Open());
    mView->resize(640, 480);
    ASSERT_TRUE(mView->OnCommand(kCmdMeasureLength));  // the length tool
    const QPoint centre = mView->Camera().rect().center();
    Click(centre);
    ASSERT_TRUE(mController->IsConstruction());
    Key(Qt::Key_Escape);
    EXPECT_FALSE(mController->IsConstruction()) << "Escape kept the line being drawn";
    EXPECT_EQ(mController->Mode(), IShape::eMeasureLine) << "the tool stays after the first Escape";
    Key(Qt::Key_Escape);
    EXPECT_EQ(mController->Mode(), IShape::eNone);

    // A line, selected with Ctrl+A and removed with Delete, each only while enabled.
    ASSERT_TRUE(mView->OnCommand(kCmdMeasureLength));
    Click(centre - QPoint(100, 50));
    Click(centre + QPoint(100, 50));
    ASSERT_FALSE(mController->IsConstruction());
    Key(Qt::Key_Escape);
    mController->CancelSelect();
    ASSERT_FALSE(mController->EnableRemove());
    Key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(mController->EnableRemove()) << "Ctrl+A selected nothing";
    ASSERT_TRUE(mController->EnableRemoveAll());
    Key(Qt::Key_Delete);
    EXPECT_FALSE(mController->EnableRemoveAll()) << "Delete kept the line";
}

TEST_F(GuiDesktopKeys, ZoomKeysWorkAboutTheCentreAndTheZoomBoxFollowsEveryChange)
{
    if (!OwnProcess())
        return;
    ASSERT_TRUE(Open());
    const double fit = Zoom();
    ASSERT_LT(fit, 1.0);
    EXPECT_EQ(QString::number(std::lround(fit * 100)), ZoomBox()) << "after opening";
    Key(Qt::Key_Plus);
    EXPECT_NEAR(Zoom(), fit + 0.1, 1e-9);
    EXPECT_EQ(QString::number(std::lround(Zoom() * 100)), ZoomBox()) << "after +";
    // Larger than the window both ways, the picture pans with the arrows.
    for (int i = 0; i < 5; ++i)
        Key(Qt::Key_Plus);
    EXPECT_NEAR(Zoom(), fit + 0.6, 1e-9);
    for (int key : {Qt::Key_Left, Qt::Key_Up, Qt::Key_Right, Qt::Key_Down}) {
        const QPointF before = mView->Camera().WindowToPicture(QPointF(0, 0));
        Key(key);
        EXPECT_NE(before, mView->Camera().WindowToPicture(QPointF(0, 0))) << "the arrow " << key << " did not pan";
    }
    // Out again: never below the fitted zoom.
    for (int i = 0; i < 8; ++i)
        Key(Qt::Key_Minus);
    EXPECT_NEAR(Zoom(), fit, 1e-9);
    Key(Qt::Key_Plus);
    Key(Qt::Key_0, Qt::ControlModifier);
    EXPECT_NEAR(Zoom(), fit, 1e-9);
    EXPECT_EQ(QString::number(std::lround(fit * 100)), ZoomBox()) << "after Ctrl+0";
    mView->Camera().Zoom(2.0);
    EXPECT_EQ(QStringLiteral("200"), ZoomBox());
}

TEST_F(GuiDesktopKeys, TheRibbonsTooltipsNameTheKeysAndTheFrameHasTheFileKeys)
{
    if (!OwnProcess())
        return;
    ASSERT_TRUE(Open());
    measure::main::MainFrame* frame = mApplication->MainWindow();
    struct {
        unsigned id;
        const char* key;
    } cases[] = {{57601, "Ctrl+O"}, {57604, "Ctrl+S"}, {57607, "Ctrl+P"}, {357, "Ctrl+0"}, {133, "F11"}};
    for (const auto& c : cases) {
        control::custom::RibbonElement* element = frame->Ribbon()->FindByID(c.id, true);
        ASSERT_NE(element, nullptr) << c.id;
        EXPECT_TRUE(element->Widget()->toolTip().endsWith(QStringLiteral(" (%1)").arg(c.key)))
            << c.id << ": " << element->Widget()->toolTip().toStdString();
    }
    QStringList keys;
    for (QAction* action : frame->actions())
        for (const QKeySequence& key : action->shortcuts())
            keys << key.toString();
    for (const char* key : {"Ctrl+O", "Ctrl+S", "Ctrl+Shift+S", "Ctrl+P", "Ctrl+Q", "F11"})
        EXPECT_TRUE(keys.contains(QString::fromLatin1(key))) << key << " in " << keys.join(' ').toStdString();
}

// A key that the focused widget does not use goes up to the frame, as does one pressed with no
// widget focused (after a message box closed): the frame's keys and the picture's keys with
// Ctrl work from there; the picture's plain keys do not.
TEST_F(GuiDesktopKeys, KeysNoFocusedWidgetUsesReachThePictureInFront)
{
    if (!OwnProcess())
        return;
    ASSERT_TRUE(Open());
    ImageView* first = mView;
    QImage image(800, 600, QImage::Format_RGB32);
    image.fill(qRgb(10, 20, 30));
    const fs::path second = HomePicture("second.png", image);
    ASSERT_FALSE(second.empty());
    ASSERT_NE(OpenPicture(second), nullptr);
    ImageView* shown = mView;
    ASSERT_NE(first, shown);
    measure::main::MainFrame* frame = mApplication->MainWindow();
    ASSERT_NE(frame->FileList(), nullptr);
    QWidget* list = frame->FileList()->QueryInterfaceWindow();
    ASSERT_NE(list, nullptr);
    const auto press = [](QWidget* at, int key, Qt::KeyboardModifiers modifiers) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(at, &event);
        QCoreApplication::processEvents();
    };

    // Ctrl+PgUp and Ctrl+PgDn come through the window's shortcuts, as from the keyboard: a list
    // whose cursor can move would take them as its page keys if they came to it first.
    const auto stroke = [](QWidget* at, Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QTest::keyClick(at, key, modifiers);
        QCoreApplication::processEvents();
    };
    stroke(list, Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(frame->ActiveView(), first) << "Ctrl+PgUp in the file list";
    stroke(list, Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(frame->ActiveView(), shown) << "Ctrl+PgDn in the file list";

    const double zoom = shown->Camera().Zoom();
    press(list, Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_GT(shown->Camera().Zoom(), zoom) << "Ctrl+= in the file list";
    const double zoomed = shown->Camera().Zoom();
    press(frame, Qt::Key_Plus, Qt::NoModifier);
    EXPECT_EQ(shown->Camera().Zoom(), zoomed) << "a plain key acts on the picture only with the picture focused";

    stroke(list, Qt::Key_PageUp, Qt::ControlModifier);
    ASSERT_EQ(frame->ActiveView(), first);
    press(frame, Qt::Key_W, Qt::ControlModifier);
    for (int i = 0; i < 10 && frame->Documents().size() != 1; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(frame->Documents().size(), 1u) << "Ctrl+W with no widget focused";
    EXPECT_EQ(frame->ActiveView(), shown);
}

TEST_F(GuiDesktopKeys, APictureTooLargeToLoadIsToldAsTooLarge)
{
    if (!OwnProcess())
        return;
    // A PNG whose header declares 40000 x 40000 pixels, more than a picture may hold on any
    // computer: a small picture's header with the size changed and its checksum made again.
    const QString path = QString::fromStdString((fs::path(qgetenv("HOME").toStdString()) / "huge.png").string());
    QImage small(4, 4, QImage::Format_RGB32);
    small.fill(Qt::white);
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
        ASSERT_TRUE(small.save(&buffer, "PNG"));
    }
    // Signature (8), length (4), "IHDR" (4), width and height (4 each, big-endian).
    const auto put = [&](int at, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = char((value >> (8 * (3 - i))) & 0xFF);
    };
    put(16, 40000);
    put(20, 40000);
    uint32_t crc = 0xFFFFFFFFu;
    for (int i = 12; i < 12 + 4 + 13; ++i) {
        crc ^= uint8_t(bytes[i]);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    put(29, crc ^ 0xFFFFFFFFu);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    ASSERT_EQ(QImageReader(path).size(), QSize(40000, 40000));
    ASSERT_TRUE(Start());
    EXPECT_EQ(mApplication->OpenDocumentFile(path), nullptr);
    EXPECT_EQ(mApplication->mMessages, std::vector<std::wstring>{L"画像が大きすぎます"});
    // The message says the size, what it needs and what a picture may take.
    const QString limit = QString::number(tools::direct2d::wic::MaxBytes() >> 20);
    ASSERT_EQ(mApplication->mMessageArguments.size(), 1u);
    EXPECT_EQ(mApplication->mMessageArguments[0], (QStringList{"40000", "40000", "6104", limit}));
    const QString text = control::Lookup(L"画像が大きすぎます");
    for (const QString& argument : {QStringLiteral("%1"), QStringLiteral("%2"), QStringLiteral("%3"), QStringLiteral("%4")})
        EXPECT_TRUE(text.contains(argument)) << text.toStdString();
}

// A picture of 12000 x 9000 (412 MiB of pixels, over the reader's old fixed 400) opens: the
// limit is made from the memory the program can use, which a test machine has plenty of.
TEST_F(GuiDesktopKeys, APictureThatFitsInMemoryOpens)
{
    if (!OwnProcess())
        return;
    ASSERT_GE(tools::direct2d::wic::MaxBytes(), int64_t(12000) * 9000 * 4);
    // One bit a pixel: the file is small and cheap to write; the reader makes 32-bit pixels.
    QImage picture(12000, 9000, QImage::Format_Mono);
    picture.setColorTable({qRgb(0, 0, 0), qRgb(200, 80, 40)});
    picture.fill(1);
    const fs::path path = HomePicture("wide.png", picture);
    ASSERT_FALSE(path.empty());
    ASSERT_TRUE(Start());
    ASSERT_NE(OpenPicture(path), nullptr);
    EXPECT_TRUE(mApplication->mMessages.empty());
    ASSERT_NE(mView, nullptr);
    EXPECT_EQ(mView->CameraView()->ImageFile().RealSize(), tools::direct2d::sizef(12000, 9000));
}

TEST_F(GuiDesktopKeys, ThePrintPreviewLaysThePageOutAtThePrintersResolution)
{
    if (!OwnProcess())
        return;
    ASSERT_TRUE(Open());
    auto* frame = qobject_cast<measure::wizard::ChildFrame*>(mView->parentWidget());
    for (QWidget* up = mView; up && !frame; up = up->parentWidget())
        frame = qobject_cast<measure::wizard::ChildFrame*>(up);
    ASSERT_NE(frame, nullptr);
    mView->OnCommand(ImageView::kFilePrintPreview);
    auto* preview = qobject_cast<QPrintPreviewDialog*>(frame->PrintPreview());
    ASSERT_NE(preview, nullptr);
    // At the screen's resolution a picture larger than the page would be cut in the preview
    // and printed whole.
    EXPECT_EQ(QPrinter(QPrinter::HighResolution).resolution(), preview->printer()->resolution());
    preview->close();
}

TEST(OpenFilter, EveryPictureFirstThenEachKindThenAllFiles)
{
    const QStringList filters = measure::main::Application::OpenFilter().split(QStringLiteral(";;"));
    ASSERT_EQ(filters.size(), 7);
    for (const char* pattern : {"*.jpg", "*.jpeg", "*.bmp", "*.tif", "*.tiff", "*.png", "*.gif"})
        EXPECT_TRUE(filters.front().contains(QString::fromLatin1(pattern))) << pattern;
    EXPECT_TRUE(filters.back().endsWith(QStringLiteral("(*)")));
}

}  // namespace
}  // namespace zel::test
