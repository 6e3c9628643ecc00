// The dialog base's saved positions and font, the message box's flags and results, the wait
// window's cancel and close from a worker, and the picture save dialog's choices.

#include <thread>

#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "control/window/Dialog.h"
#include "control/window/ImageSave.h"
#include "control/window/MessageBoxW.h"
#include "control/window/Wait.h"
#include "control/custom/QtText.h"
#include "tests/control/control_fixture.h"
#include "tools/thread/event.h"

namespace zel::test {
namespace {

using namespace control::window;

// The area is the screen's available geometry and `frame` the dialog's outer size; positions
// are written from them so the cases hold on any screen.
using Place = std::function<QPoint(const QRect& area, const QSize& frame)>;

// One row of the position table. stored and expected are worked out from the same area and frame
// size; overhang is how many pixels of the dialog may stay beyond the screen's edge.
struct PositionCase {
    const char* name;
    // Null: the stored text is `text`.
    Place stored;
    // Used as it stands when stored is null, which lets a row hold text that is not a pair of
    // numbers.
    const char* text;
    int width;
    int overhang;
    Place expected;
};

// A fixed position that ignores both the area and the frame.
Place At(int x, int y)
{
    return [x, y](const QRect&, const QSize&) { return QPoint(x, y); };
}

// `past` pixels beyond the right (or bottom) edge of the area.
Place RightPast(int past, int y)
{
    // On an area from 0 to 1920 with a frame 300 wide, a past of 100 gives x 1720, so the right
    // edge lies at 2020. Uses x plus width because QRect::right() is one pixel less.
    return [past, y](const QRect& a, const QSize& f) { return QPoint(a.x() + a.width() - f.width() + past, y); };
}

Place BottomPast(int x, int past)
{
    return [x, past](const QRect& a, const QSize& f) { return QPoint(x, a.y() + a.height() - f.height() + past); };
}

// Every dialog starts at (100, 100) as a template would put it.
class GuiDialogPosition : public SettingsWorld, public ::testing::WithParamInterface<PositionCase> {};

TEST_P(GuiDialogPosition, RestoresOntoTheScreen)
{
    const PositionCase& c = GetParam();
    QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Shown once only to learn the outer size, which includes the window system's frame and is not
    // known before a window is shown. It has no name, so it leaves the stored settings alone.
    Dialog probe(150, nullptr);
    probe.setFixedSize(c.width, 200);
    probe.show();
    QSize frame = probe.frameGeometry().size();
    probe.hide();

    // A std::string must not be built from a null pointer, and most rows have no text.
    std::string text = c.text ? c.text : "";
    if (c.stored) {
        QPoint p = c.stored(area, frame);
        text = std::to_string(p.x()) + "," + std::to_string(p.y());
    }
    // Written before the dialog under test is named and shown, so it finds the position whenever
    // it looks it up.
    ASSERT_TRUE(Env().SetLocalXmlStr(L"LOCAL/DIALOG/GRID/POS", Wide(text).Safe()));
    Dialog dialog(150, nullptr);
    dialog.DialogName(L"GRID");
    dialog.Overhang() = c.overhang;
    // The same size as the probe, otherwise the frame measured above would not fit the expected
    // position.
    dialog.setFixedSize(c.width, 200);
    // The starting place. A stored position that is taken replaces it, and one that is refused
    // leaves it, which is why those rows expect (100, 100).
    dialog.move(100, 100);
    dialog.show();
    EXPECT_EQ(c.expected(area, frame), dialog.pos()) << text;
}

// Two outcomes are told apart: a dialog partly off the screen is moved in, and one that could not
// be grabbed is not restored. With 100 pixels past the right edge and an overhang of 60 it moves
// back to 60 past. With 280 of its 300 pixels past, only 20 are left to grab, so the place is
// refused. When the dialog is wider than the screen, the left edge wins over the right one.
INSTANTIATE_TEST_SUITE_P(
    Table, GuiDialogPosition,
    ::testing::Values(PositionCase{"LeftOfTheScreen", At(-50, 20), nullptr, 300, 0, At(0, 20)},
                      PositionCase{"OnTheScreen", At(40, 30), nullptr, 300, 0, At(40, 30)},
                      PositionCase{"RightEdgePast", RightPast(100, 20), nullptr, 300, 0, RightPast(0, 20)},
                      PositionCase{"RightEdgeWithinOverhang", RightPast(100, 20), nullptr, 300, 150, RightPast(100, 20)},
                      PositionCase{"RightEdgeBeyondOverhang", RightPast(100, 20), nullptr, 300, 60, RightPast(60, 20)},
                      PositionCase{"BottomEdgePast", BottomPast(10, 80), nullptr, 300, 0, BottomPast(10, 0)},
                      PositionCase{"TopEdgeOnTheScreen", At(10, 0), nullptr, 300, 0, At(10, 0)},
                      // A title bar off every screen could not be taken hold of: the place
                      // is not taken, the dialog opens where it puts itself.
                      PositionCase{"TitleBarAboveTheScreen", At(10, -30), nullptr, 300, 0, At(100, 100)},
                      PositionCase{"OnAScreenThatIsGone", At(-4000, 300), nullptr, 300, 0, At(100, 100)},
                      PositionCase{"PastTheBottomRight", At(9000, 9000), nullptr, 300, 0, At(100, 100)},
                      PositionCase{"OnlyTheTitleBarsEndOnTheScreen", RightPast(280, 20), nullptr, 300, 0, At(100, 100)},
                      PositionCase{"WiderThanTheScreenKeepsItsLeftEdge", At(10, 10), nullptr, 3000, 0, At(0, 10)},
                      PositionCase{"OnePart", nullptr, "10", 300, 0, At(100, 100)},
                      PositionCase{"ThreeParts", nullptr, "10,20,30", 300, 0, At(100, 100)},
                      PositionCase{"Empty", nullptr, "", 300, 0, At(100, 100)}),
    [](const auto& info) { return info.param.name; });

class GuiDialog : public SettingsWorld {};

TEST_F(GuiDialog, NamedDialogSavesItsPositionWhenDone)
{
    Dialog dialog(150, nullptr);
    dialog.DialogName(L"GRID");
    dialog.show();
    // Moved after it was shown, so the saved text must come from where the dialog is when it ends,
    // not from where it opened.
    dialog.move(123, 45);
    dialog.accept();
    // The same x,y form that the restoring table feeds in.
    EXPECT_STREQ(L"123,45", Env().GetLocalXmlStr(L"LOCAL/DIALOG/GRID/POS").Safe());
}

TEST_F(GuiDialog, UnnamedDialogReadsAndWritesNothing)
{
    // A witness: an unnamed dialog that used this key would open at (5, 5) or overwrite the text
    // on closing.
    ASSERT_TRUE(Env().SetLocalXmlStr(L"LOCAL/DIALOG/GRID/POS", L"5,5"));
    Dialog dialog(150, nullptr);
    EXPECT_TRUE(dialog.SettingsKey().IsEmpty());
    dialog.move(100, 100);
    dialog.show();
    EXPECT_EQ(QPoint(100, 100), dialog.pos());
    dialog.move(200, 210);
    dialog.reject();
    EXPECT_STREQ(L"5,5", Env().GetLocalXmlStr(L"LOCAL/DIALOG/GRID/POS").Safe());
}

TEST_F(GuiDialog, EveryDialogTakesTheOneFontSize)
{
    // The size is static and shared by all dialogs, so it is set before the dialog is made. A size
    // of 20 comes out as 15 pixels, three quarters of it, and the child label inherits it.
    Dialog::FontSize(20);
    Dialog dialog(150, nullptr);
    auto* label = new QLabel("text", &dialog);
    dialog.show();
    EXPECT_EQ(15, dialog.font().pixelSize());
    EXPECT_EQ(15, label->font().pixelSize());
    // Back to 0, since the static value would otherwise carry over into later tests of the same
    // process.
    Dialog::FontSize(0);
    EXPECT_EQ(0, Dialog::FontSize());
}

// The expected layout for one flag word; the order of buttons matters, as the default is chosen by
// its place in the list.
struct BoxCase {
    int type;
    QList<QMessageBox::StandardButton> buttons;
    QMessageBox::StandardButton defaultButton;
    QMessageBox::Icon icon;
};

TEST(MessageBoxLayout, FlagsGiveButtonsDefaultAndIcon)
{
    using B = QMessageBox;
    // Each flag word combines a button set, an icon and a default. MB_YESNO with MB_DEFBUTTON2
    // selects the second button, No; without a default flag the first one is taken.
    const BoxCase cases[] = {
        {MB_OK, {B::Ok}, B::Ok, B::NoIcon},
        {MB_OKCANCEL | MB_ICONQUESTION, {B::Ok, B::Cancel}, B::Ok, B::Question},
        {MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2, {B::Yes, B::No}, B::No, B::Warning},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, {B::Yes, B::No, B::Cancel}, B::Cancel, B::NoIcon},
        {MB_ABORTRETRYIGNORE | MB_ICONHAND, {B::Abort, B::Retry, B::Ignore}, B::Abort, B::Critical},
        {MB_RETRYCANCEL | MB_ICONINFORMATION, {B::Retry, B::Cancel}, B::Retry, B::Information},
        // A default past the buttons there are falls back to the first.
        {MB_YESNO | MB_DEFBUTTON3, {B::Yes, B::No}, B::Yes, B::NoIcon},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.type);
        MessageBoxLayout layout = MessageBoxLayoutOf(c.type);
        EXPECT_EQ(c.buttons, layout.buttons);
        EXPECT_EQ(c.defaultButton, layout.defaultButton);
        EXPECT_EQ(c.icon, layout.icon);
    }
    EXPECT_EQ(IDOK, MessageBoxResult(B::Ok));
    EXPECT_EQ(IDCANCEL, MessageBoxResult(B::Cancel));
    EXPECT_EQ(IDYES, MessageBoxResult(B::Yes));
    EXPECT_EQ(IDNO, MessageBoxResult(B::No));
    EXPECT_EQ(IDRETRY, MessageBoxResult(B::Retry));
    // Closing the box by its frame or with no button chosen must not count as consent, so it reads
    // as cancel.
    EXPECT_EQ(IDCANCEL, MessageBoxResult(B::NoButton)) << "closed without a button";
    // Pins the number itself, which is the value IDYES has in the Windows API.
    EXPECT_EQ(6, IDYES);
}

TEST(GuiMessageBox, ReturnsThePressedButtonsId)
{
    App();
    QString text;
    // MessageBoxW blocks until the box is closed. The timer is queued beforehand and fires inside
    // the box's own event loop, where the box is the active modal widget and can be clicked.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(nullptr, box);
        // Copied here because the box has ended by the time MessageBoxW returns.
        text = box->text();
        box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(IDNO, MessageBoxW(L"削除しますか", MB_YESNO | MB_ICONQUESTION));
    EXPECT_EQ(QString::fromWCharArray(L"削除しますか"), text);
}

class GuiWait : public ::testing::Test {
protected:
    void SetUp() override
    {
        App();
        owner = new QWidget;
        owner->resize(400, 300);
        owner->show();
        wait = new Wait(cancel, owner);
        wait->Create();
    }

    void TearDown() override
    {
        delete owner;  // takes a wait window that a test left open with it
    }

    // A member, while the wait window is deleted in TearDown at the latest, so the event outlives
    // the window that sets it.
    tools::thread::event cancel;
    QWidget* owner = nullptr;
    // Turns null when the window is deleted, which is how the tests see that it is gone or still
    // there.
    QPointer<Wait> wait;
};

TEST_F(GuiWait, CreateDisablesTheOwnerAndStaysUsable)
{
    EXPECT_TRUE(wait->isVisible());
    EXPECT_FALSE(owner->isEnabled());
    // Disabling a Qt widget also disables its children, and the wait window belongs to the owner.
    // It and its button must stay enabled, or the user could not cancel.
    EXPECT_TRUE(wait->isEnabled());
    EXPECT_TRUE(wait->Button()->isEnabled());
}

TEST_F(GuiWait, ButtonEscAndCloseBoxOnlySetTheCancelEvent)
{
    const std::function<void(Wait*)> ways[] = {
        [](Wait* w) { w->Button()->click(); },
        [](Wait* w) { Key(w, Qt::Key_Escape); },
        [](Wait* w) { w->close(); },
    };
    for (const auto& way : ways) {
        // Without the reset, the event set by the first way would make the other two pass.
        cancel.Reset();
        way(wait.data());
        // Runs deletions that were put off with deleteLater(), so a window that had scheduled its
        // own end would be null in the next check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_FALSE(wait.isNull()) << "the window a worker talks to must stay";
        EXPECT_TRUE(cancel.IsEnable());
        EXPECT_TRUE(wait->isVisible());
        EXPECT_FALSE(owner->isEnabled());
    }
}

TEST_F(GuiWait, WorkerReachesItByQueuedCallsAndClosesIt)
{
    // The raw pointer is taken on the GUI thread and stays valid because the window is deleted
    // only on that thread, after the worker has been joined.
    Wait* target = wait.data();
    std::thread worker([target] {
        target->MaxCount(10);
        target->Count(4);
        target->Caption(L"画像を保存しています");
    });
    // Joined before any events are processed, so the worker's calls are all waiting in the queue
    // and the bar must still be at 0.
    worker.join();
    EXPECT_EQ(0, wait->Progress()->value()) << "nothing is touched off the GUI thread";
    // Delivers the calls in the order they were made; the maximum of 10 is therefore in place
    // before the count of 4 arrives.
    QApplication::processEvents();
    EXPECT_EQ(10, wait->Progress()->maximum());
    EXPECT_EQ(4, wait->Progress()->value());
    EXPECT_EQ(QString::fromWCharArray(L"画像を保存しています"), wait->CaptionLabel()->text());

    std::thread closer([target] { target->Close(); });
    closer.join();
    ASSERT_TRUE(SpinUntil(
        [&] {
            // Sent explicitly because processing events does not by itself promise to run deferred
            // deletions at this loop level.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return wait.isNull();
        },
        3000));
    EXPECT_TRUE(owner->isEnabled());
    // A worker closing the window is the normal end of the job and must not look like a cancel by
    // the user.
    EXPECT_FALSE(cancel.IsEnable());
}

// A worker that tells every step of a long job: the bar takes a handful of the values, each
// one a repaint of the GUI thread, and always the last one; a new range shows its first value.
TEST_F(GuiWait, AWorkersManyCountsReachTheBarAsFewValuesAndTheEnd)
{
    Wait* target = wait.data();
    int taken = 0;
    QObject::connect(wait->Progress(), &QProgressBar::valueChanged, [&] { ++taken; });
    std::thread worker([target] {
        target->MaxCount(20000);
        for (int i = 1; i <= 20000; ++i)
            target->Count(i);
    });
    worker.join();
    QApplication::processEvents();
    EXPECT_EQ(20000, wait->Progress()->value());
    EXPECT_GE(taken, 2);
    // Of 20000 counts, 200 make one percent, so 100 percent steps and a starting value give at
    // most 101 changes.
    EXPECT_LE(taken, 101) << "at most one value a percent";

    // After 20000 the new count of 3 is lower and small; it must still be shown, so the new
    // maximum has to clear what was remembered of the last value.
    std::thread again([target] {
        target->MaxCount(10);
        target->Count(3);
    });
    again.join();
    QApplication::processEvents();
    EXPECT_EQ(10, wait->Progress()->maximum());
    EXPECT_EQ(3, wait->Progress()->value());
}

// The end of a long job: the wait window closes and a box tells the result at once, before
// the window system has moved the activation back to the owner. The box must stand over the
// owner, not over the hidden wait window (a window manager need not map a box over a window
// that is gone, and the box would go with it).
TEST_F(GuiWait, ABoxShownAsItClosesStandsOverTheOwner)
{
    // The owner is a dialog the user is in, as a backup's or a batch's dialog is.
    owner->hide();
    // Set while the owner is hidden, because Qt applies a changed modality only when the window is
    // shown again.
    owner->setWindowModality(Qt::ApplicationModal);
    owner->show();
    wait->raise();
    wait->activateWindow();
    QApplication::processEvents();
    // The case needs the wait window active at this point; otherwise the box could find the owner
    // without any care being taken.
    ASSERT_EQ(QApplication::activeWindow(), wait.data()) << "the wait window is the active one while it runs";
    QWidget* parent = nullptr;
    bool shown = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(nullptr, box);
        parent = box->parentWidget();
        shown = box->isVisible();
        box->button(QMessageBox::Ok)->click();
    });
    // Called on the GUI thread with no event processing before the box, so the box has to choose
    // its parent while the closing is still fresh.
    wait->Close();
    EXPECT_EQ(IDOK, MessageBoxW(L"データバックアップが完了しました", MB_OK));
    EXPECT_TRUE(shown);
    EXPECT_EQ(parent, owner);
}

// Opens _Prepare to the tests, so the filters and the size list can be examined without running
// the dialog modally.
class ImageSaveProbe : public ImageSave {
public:
    using ImageSave::ImageSave;
    using ImageSave::_Prepare;
};

class GuiImageSave : public SettingsWorld {};

TEST_F(GuiImageSave, OpensOnTheStoredTypeAndStoresTheChoice)
{
    // The stored type counts from 1, so 5 selects the fifth of the six filters, the
    // high-compression JPEG.
    ASSERT_TRUE(Env().SetLocalXmlInt(L"LOCAL/CAPTURE/TYPE", 5));
    ASSERT_TRUE(Env().SetLocalXmlInt(L"LOCAL/CAPTURE/SIZE", 2));
    ImageSaveProbe dialog(L"picture", true);
    dialog._Prepare();
    EXPECT_EQ(6, dialog.nameFilters().size());
    EXPECT_TRUE(dialog.selectedNameFilter().startsWith(control::Lookup(L"高圧縮(JPEG)")));
    EXPECT_EQ(ImageSave::JPEG_HIGH, dialog.Format());
    QComboBox* sizes = dialog.SizeCombo();
    ASSERT_NE(nullptr, sizes);
    EXPECT_EQ("1045", sizes->objectName());
    EXPECT_EQ(7, sizes->count());
    // A list item's number is the stored size plus 100: the stored 2 selects item 102.
    EXPECT_EQ(102, sizes->currentData().toInt());

    // Item 103 is stored as 3 and gives 1440 by 900. Storing happens in OnFileNameOK, not when the
    // selection changes.
    sizes->setCurrentIndex(sizes->findData(103));
    EXPECT_FALSE(dialog.OnFileNameOK());
    EXPECT_EQ(3, Env().GetLocalXmlInt(L"LOCAL/CAPTURE/SIZE"));
    EXPECT_EQ(5, Env().GetLocalXmlInt(L"LOCAL/CAPTURE/TYPE"));
    EXPECT_EQ((tools::direct2d::sizef{1440, 900}), dialog.ImageSize());

    sizes->setCurrentIndex(sizes->findData(100));
    // The filter at index 1 is the second one, stored as 2.
    dialog.selectNameFilter(dialog.nameFilters()[1]);
    dialog.OnFileNameOK();
    EXPECT_EQ(0, Env().GetLocalXmlInt(L"LOCAL/CAPTURE/SIZE"));
    EXPECT_EQ((tools::direct2d::sizef{0, 0}), dialog.ImageSize());
    EXPECT_EQ(2, Env().GetLocalXmlInt(L"LOCAL/CAPTURE/TYPE"));
    EXPECT_EQ(ImageSave::TIFF, dialog.Format());
}

TEST_F(GuiImageSave, WithoutSizeOffersNoSizeAndKeepsTheStoredSize)
{
    // A witness: 4 would mean 1280 by 800 if the dialog used it, and it must still be 4 after
    // saving.
    ASSERT_TRUE(Env().SetLocalXmlInt(L"LOCAL/CAPTURE/SIZE", 4));
    ImageSaveProbe dialog(L"picture", false);
    dialog._Prepare();
    EXPECT_EQ(nullptr, dialog.SizeCombo());
    dialog.OnFileNameOK();
    EXPECT_EQ(4, Env().GetLocalXmlInt(L"LOCAL/CAPTURE/SIZE"));
    EXPECT_EQ((tools::direct2d::sizef{0, 0}), dialog.ImageSize());
}

TEST_F(GuiImageSave, DoModalGivesOneAndThePathOnSave)
{
    fs::path target = mRoot / "shot.jpg";
    ImageSave dialog(L"shot.jpg", true);
    dialog.setDirectory(QString::fromStdString(mRoot.string()));
    // DoModal blocks, so the choice of file is queued first and made from inside the dialog's
    // event loop.
    QTimer::singleShot(0, [&] {
        dialog.selectFile(QString::fromStdString(target.string()));
        // accept is protected in QFileDialog; calling it by name through the meta-object reaches
        // it from here, and the direct connection runs it at once.
        QMetaObject::invokeMethod(&dialog, "accept", Qt::DirectConnection);
    });
    EXPECT_EQ(1, dialog.DoModal());
    EXPECT_EQ(target.string(), Utf8(dialog.PathName().Safe()));
}

TEST(ImageSaveSizes, ItemsGiveTheirOutputSize)
{
    using tools::direct2d::sizef;
    // The rows 99 and 107 lie just outside the list of 100 to 106 and must give an empty size
    // rather than read past a table.
    const std::pair<int, sizef> cases[] = {
        {99, {0, 0}},      {100, {0, 0}},    {101, {1920, 1200}}, {102, {1600, 1000}}, {103, {1440, 900}},
        {104, {1280, 800}}, {105, {960, 600}}, {106, {800, 500}},   {107, {0, 0}},
    };
    for (const auto& [item, size] : cases)
        EXPECT_EQ(size, ImageSave::SizeOfItem(item)) << item;
}

}  // namespace
}  // namespace zel::test
