// The image view's window: its context menus, the ribbon category and panels that follow the
// selection, printing, Ctrl + wheel, saving through Save As, the lens menu, copying, and the
// messages posted to it (a comment text, a finished count).

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QMenu>
#include <QMouseEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "control/custom/QtText.h"
#include "control/custom/RibbonBar.h"
#include "control/custom/RibbonButton.h"
#include "control/custom/RibbonColorButton.h"
#include "control/custom/RibbonComboBox.h"
#include "interface/CountFinishedEvent.h"
#include "interface/ICalibration.h"
#include "interface/ICalibrationManager.h"
#include "interface/IPrinter.h"
#include "interface/IPropertyHelper.h"
#include "interface/IShapeController.h"
#include "interface/IShapeOption.h"
#include "measure/main/ChildFrame.h"
#include "measure/main/Document.h"
#include "measure/main/ImageView.h"
#include "measure/main/MainFrame.h"
#include "tests/fakes/FakeCameraView.h"
#include "tests/fakes/FakeShapeRenderer.h"
#include "tests/fakes/ModalAnswerer.h"
#include "tests/fakes/NullShapeController.h"
#include "tests/measure/MainFrameFixture.h"
#include "tests/measure/StartupApplication.h"

namespace zel::test {
namespace {

using measure::main::ChildFrame;
using measure::main::Document;
using measure::main::ImageView;

// A shape with a type and no property object (the base gets nullptr), enough where just the type
// of a selected shape is asked. Code that reads Property() needs OverlayShape instead.
class TestShape : public IShape {
public:
    explicit TestShape(eType type) : IShape(type, nullptr) {}
    bool IsVisible() const override { return true; }
};

// A shape that carries an overlay option of its own.
template <class Option>
class OverlayShape : public IShape {
public:
    // The fields come in as non-const references, so the arguments must be named variables and
    // have to outlive the shape. That is how a test can change a variable after the shape is made
    // and see the change at the next update, as the calendar stamp does below.
    template <class... Fields>
    OverlayShape(eType type, Fields&... fields) : IShape(type, new Option(fields...)) {}
    bool IsVisible() const override { return true; }
    Option& Get() { return *static_cast<Option*>(Property()); }
};

// A controller whose answers are fields the test sets.
class StateController : public fakes::NullShapeController {
public:
    bool CheckContextMenuFlag() override { return mMenus; }
    bool IsConstruction() const override { return mConstruction; }
    IShape::eType Mode() override { return mMode; }
    IShape::eType SelectShapeType() override { return mSelectionType; }
    // Appends to the array without emptying it and keeps the order of mSelection, so a test
    // decides which shape comes first.
    void SelectShape(tools::container::array<IShape*>& shapes) override
    {
        for (IShape* shape : mSelection)
            shapes.Add(shape);
    }
    // A serial that is not in mPosted gives nullptr, which is how a shape removed before its
    // request arrived looks to the view.
    IShape* PostedShape(uint64_t serial) override
    {
        auto found = mPosted.find(serial);
        return found == mPosted.end() ? nullptr : found->second;
    }
    IShapeRenderer* Renderer() override { return &mRenderer; }
    // An overlay missing from mSystem gives nullptr. Clearing the map therefore takes all overlay
    // shapes away at once.
    IShape* SystemShape(IShape::eType type) override
    {
        auto found = mSystem.find(type);
        return found == mSystem.end() ? nullptr : found->second;
    }
    void ChangeCalibration() override { ++mCalibrationChanges; }
    // mShapes stands for a document that has something to lose. Closing asks the user when it is
    // true.
    bool EnableRemoveAll() const override { return mShapes; }

    bool mMenus = true;
    bool mConstruction = false;
    bool mShapes = false;
    IShape::eType mMode = IShape::eNone;
    // Set apart from mSelection: neither field is worked out from the other, so a test has to give
    // a type that fits the shapes it lists.
    IShape::eType mSelectionType = IShape::eNone;
    std::vector<IShape*> mSelection;
    std::map<uint64_t, IShape*> mPosted;
    std::map<IShape::eType, IShape*> mSystem;
    fakes::FakeShapeRenderer mRenderer;
    int mCalibrationChanges = 0;
};

// A camera view whose saved picture is a real file (or no file at all).
class PictureCamera : public fakes::FakeCameraView {
public:
    // Writes a JPEG whatever format is asked for. With mSaveResult false it returns before
    // writing, so the caller meets both the failed result and the absent file.
    bool SaveImage(int format, const wchar_t* path, const tools::direct2d::sizef& size) override
    {
        // The base call comes first because it records the call and the path; mSavedPath is read
        // further down to place the file. Its own result is ignored, since mSaveResult decides
        // here.
        FakeCameraView::SaveImage(format, path, size);
        if (!mSaveResult)
            return false;
        QImage picture(120, 80, QImage::Format_RGB32);
        picture.fill(qRgb(200, 40, 40));
        return picture.save(QString::fromStdWString(mSavedPath), "JPEG");
    }
};

// Message boxes answered as they open, their texts kept.
class BoxAnswerer {
public:
    // The handler captures this, so the object must stay where it was made for as long as boxes
    // may open. It reads mAnswer when a box opens, which lets a test change the answer between two
    // boxes. A modal widget that is not a message box is not answered by it.
    BoxAnswerer()
    {
        mAnswerer.Always([this](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                mTexts << box->text();
                ModalAnswerer::Answer(box, mAnswer);
            }
        });
    }
    QStringList mTexts;
    QMessageBox::StandardButton mAnswer = QMessageBox::Cancel;

private:
    // Declared last so that it is destroyed first, while the texts and the answer its handler uses
    // still exist.
    ModalAnswerer mAnswerer;
};

// Each row sets a fresh controller and reads back a menu number, 0 meaning no menu. The rows cover
// the order of the questions: refusal and construction come before the selection, and the
// selection's type before its shapes.
TEST(ImageViewMenus, TheMenuFollowsTheControllersStateAndSelection)
{
    TestShape line(IShape::eMeasureLine), particle(IShape::eMeasureACountChild),
        other(IShape::eMeasureACountChild), comment(IShape::eCommentLine);
    struct Case {
        const char* what;
        bool menus;
        bool construction;
        IShape::eType selection;
        std::vector<IShape*> shapes;
        int menu;
    };
    // A line is selected in the second row and the answer is still 0, so a shape being made
    // outranks the selection. Menu 204 needs a single particle: two particles, or a line with a
    // particle, fall back to 202, the menu of ordinary shapes.
    const Case cases[] = {
        {"menus refused", false, false, IShape::eNone, {}, 0},
        {"a shape being made", true, true, IShape::eMeasure, {&line}, 0},
        {"nothing selected", true, false, IShape::eNone, {}, 201},
        {"an overlay selected", true, false, IShape::eSystem, {}, 201},
        {"a comment", true, false, IShape::eComment, {&comment}, 202},
        {"a measurement", true, false, IShape::eMeasure, {&line}, 202},
        {"one particle", true, false, IShape::eMeasure, {&particle}, 204},
        {"two particles", true, false, IShape::eMeasure, {&particle, &other}, 202},
        {"a line, then a particle", true, false, IShape::eMeasure, {&line, &particle}, 202},
    };
    for (const Case& c : cases) {
        StateController controller;
        controller.mMenus = c.menus;
        controller.mConstruction = c.construction;
        controller.mSelectionType = c.selection;
        controller.mSelection = c.shapes;
        EXPECT_EQ(ImageView::ContextMenuOf(&controller), c.menu) << c.what;
    }
    // Without a controller the answer is 0 too, so a caller may ask before a camera view is
    // attached.
    EXPECT_EQ(ImageView::ContextMenuOf(nullptr), 0);
}

TEST(ImageViewMenus, TheCategoryOfAShapeType)
{
    // A group and the types within it must give the same number: eMeasure and eMeasureLine both
    // give 2. These numbers are the keys that RibbonCategoryIndex takes further down, not
    // positions in the ribbon; eNone belongs to no group and gives -1.
    const std::pair<unsigned, int> cases[] = {
        {IShape::eMeasure, 2},      {IShape::eMeasureLine, 2},   {IShape::eMeasureACountChild, 2},
        {IShape::eComment, 5},      {IShape::eCommentText, 5},   {IShape::eSystem, 6},
        {IShape::eSystemGrid, 6},   {IShape::eSystemCalendar, 6}, {IShape::eNone, -1},
    };
    for (auto [type, category] : cases)
        EXPECT_EQ(ImageView::CategoryOf(type), category) << std::hex << type;
}

// A view on a fake camera view in the frame's world (environment, factory, application).
class GuiImageView : public FrameWorld {
protected:
    // The order matters. The document exists before the view that is built on it, and the fake
    // camera knows its controller and its view before SetCameraView hands it over, so whatever the
    // view asks of it at that moment is already answered.
    void SetUp() override
    {
        FrameWorld::SetUp();
        mDocument = new Document(QStringLiteral("/pictures/sample.jpg"));
        mView = std::make_unique<ImageView>(mDocument.data());
        mDocument->SetView(mView.get());
        mCamera.mController = &mController;
        mCamera.mView = mView.get();
        mView->SetCameraView(&mCamera);
    }
    // The view goes before the document and both go before the frame's world. A test may have
    // released the view to a frame or deleted the document already; then the reset does nothing
    // and the QPointer yields null, which delete accepts.
    void TearDown() override
    {
        mView.reset();
        delete mDocument.data();
        FrameWorld::TearDown();
    }

    // A QPointer, because tests and closing frames delete the document themselves. It turns null
    // then and prevents a second delete in TearDown.
    QPointer<Document> mDocument;
    std::unique_ptr<ImageView> mView;
    // The camera and the controller are members of the fixture and are lent to the view, which
    // must not delete them.
    PictureCamera mCamera;
    StateController mController;
};

TEST_F(GuiImageView, TheBundleMenusCarryTheirCommandsWithTheirState)
{
    ASSERT_TRUE(Make());
    for (int id : {201, 202, 204}) {
        // Made with a null parent, so the unique_ptr is what deletes the menu.
        std::unique_ptr<QMenu> menu(mView->CreateContextMenu(id, nullptr));
        ASSERT_NE(menu, nullptr) << id;
        EXPECT_FALSE(menu->actions().isEmpty()) << id;
        for (QAction* action : menu->actions()) {
            // A separator has no text of its own, so the check for a text would fail on it.
            if (!action->isSeparator()) {
                EXPECT_FALSE(action->text().isEmpty()) << id;
            }
        }
    }
    // The view's own commands are enabled; one no handler knows shows disabled.
    std::unique_ptr<QMenu> menu(mView->CreateContextMenu(201, nullptr));
    // Counting the entries makes the check fail when the copy command is absent; without the count
    // the loop would pass without having looked at anything.
    int copies = 0;
    for (QAction* action : menu->actions()) {
        if (action->data().toUInt() == ImageView::kEditCopy) {
            ++copies;
            EXPECT_TRUE(action->isEnabled());
        }
    }
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(mView->CreateContextMenu(299, nullptr), nullptr) << "no such menu in the bundle";
}

TEST_F(GuiImageView, TheRibbonTurnsToThePropertiesOfTheSelectionOrTheMode)
{
    ASSERT_TRUE(Make());
    mFrame->show();
    control::custom::RibbonBar* ribbon = mFrame->Ribbon();
    ASSERT_NE(ribbon, nullptr);
    // The categories that hold the property elements of each group.
    const int measure = ImageView::RibbonCategoryIndex(*ribbon, 2);
    const int comment = ImageView::RibbonCategoryIndex(*ribbon, 5);
    const int overlay = ImageView::RibbonCategoryIndex(*ribbon, 6);
    ASSERT_GE(measure, 0);
    ASSERT_GE(comment, 0);
    ASSERT_GE(overlay, 0);
    EXPECT_NE(measure, comment);
    EXPECT_NE(comment, overlay);
    // A group number with no category gives -1, the same answer as a ribbon that lacks the
    // elements, so callers have one value to test for.
    EXPECT_EQ(ImageView::RibbonCategoryIndex(*ribbon, 3), -1);
    control::custom::RibbonBar bare;
    EXPECT_EQ(ImageView::RibbonCategoryIndex(bare, 2), -1) << "a ribbon without the elements";

    TestShape first(IShape::eCommentLine), second(IShape::eCommentRectangle), third(IShape::eCommentLine);
    struct Case {
        IShape::eType mode, selection;
        std::vector<IShape*> shapes;
        int category;             // -1: the ribbon stays where it is
        IShape::eType shownType;  // what the frame is told
    };
    // A running mode decides by itself in the first row. Otherwise the selection does: two comment
    // lines share a type and it is passed on, while a line and a rectangle share just the group,
    // so the comment category is shown but the type told is eNone. The last row has neither mode
    // nor selection and leaves the ribbon alone.
    const Case cases[] = {
        {IShape::eMeasureCircle, IShape::eNone, {}, measure, IShape::eMeasureCircle},
        {IShape::eNone, IShape::eComment, {&first, &third}, comment, IShape::eCommentLine},
        {IShape::eNone, IShape::eComment, {&first, &second}, comment, IShape::eNone},
        {IShape::eNone, IShape::eSystem, {}, overlay, IShape::eNone},
        {IShape::eNone, IShape::eNone, {}, -1, IShape::eNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.mode << " " << c.selection);
        // Starting each row from category 0 gives "stays where it is" a definite value to compare
        // with.
        ribbon->SetActiveCategory(0);
        mController.mMode = c.mode;
        mController.mSelectionType = c.selection;
        mController.mSelection = c.shapes;
        // A value that no row expects. Several rows expect eNone, and a leftover eNone would hide
        // that the application was never told.
        mApplication->mMode = IShape::eType(0x7fffffff);
        mView->ChangeSelect();
        EXPECT_EQ(ribbon->ActiveCategoryIndex(), c.category < 0 ? 0 : c.category);
        EXPECT_EQ(mApplication->mMode, c.shownType);
    }
    // While a dialog holds the interface locked the ribbon stays put.
    ribbon->SetActiveCategory(0);
    mController.mMode = IShape::eMeasureLine;
    // The disabled ribbon stands for the lock. The mode set just before is a measuring one, so
    // ChangeSelect does have a reason to turn the ribbon.
    ribbon->setEnabled(false);
    mView->ChangeSelect();
    EXPECT_EQ(ribbon->ActiveCategoryIndex(), 0);
}

// The measure setting with a property helper of its own.
class HelperSetting : public FakeSetting {
public:
    // Null until a test fills mHelper. The setting owns the helper and lends out the bare pointer.
    IPropertyHelper* Helper() override { return mHelper.get(); }
    std::unique_ptr<IPropertyHelper> mHelper;
};

TEST_F(GuiImageView, ThePropertyPanelsShowTheHelpersValues)
{
    ASSERT_TRUE(Make());
    HelperSetting setting;
    setting.mHelper = std::make_unique<IPropertyHelper>();
    // The application now points at a local object. It has to be set back before this test
    // returns, because the fixture is torn down after the local is gone.
    mApplication->mMeasureSetting = &setting;
    // Worked through: red 1.0 is 0xFF in the lowest byte, green 0.5 is 127 or 0x7F in the next and
    // blue 0, which makes 0x00007FFF. The opacity of 0.7 is shown as its complement, 30%. The back
    // colour is blue alone, 0x00FF0000, and its opacity of 0.4 shows as 60%.
    setting.mProperty.mColor = tools::direct2d::color(1.0f, 0.5f, 0.0f, 0.7f);
    setting.mProperty.mWidth = 3.0f;
    setting.mProperty.mBackColor = tools::direct2d::color(0.0f, 0.0f, 1.0f, 0.4f);
    setting.mProperty.mFontSize = 14;
    mView->ChangeSelect();

    control::custom::RibbonBar* ribbon = mFrame->Ribbon();
    // A control that is not found gives a text or a colour that no check expects, so it shows up
    // as a failed comparison with its id rather than as a null pointer crash. The colour
    // 0xFFFFFFFF cannot match, since the expected ones have a zero top byte.
    auto text = [&](unsigned id) {
        auto* combo = ribbon->Find<control::custom::RibbonComboBox>(id, false);
        return combo ? combo->GetItem(combo->GetCurSel()) : QStringLiteral("(none)");
    };
    auto colour = [&](unsigned id) {
        auto* button = ribbon->Find<control::custom::RibbonColorButton>(id, false);
        return button ? button->GetColor() : 0xFFFFFFFFu;
    };
    // Every group shows the defaults: colours as 0x00BBGGRR, transparencies in percent.
    for (unsigned id : {433u, 446u, 452u, 502u})
        EXPECT_EQ(colour(id), 0x00007FFFu) << id;
    for (unsigned id : {435u, 448u, 454u, 504u})
        EXPECT_EQ(colour(id), 0x00FF0000u) << id;
    for (unsigned id : {434u, 447u, 453u, 503u})
        EXPECT_EQ(text(id), "30%") << id;
    for (unsigned id : {436u, 449u, 455u, 505u})
        EXPECT_EQ(text(id), "60%") << id;
    for (unsigned id : {432u, 445u, 451u, 501u})
        EXPECT_EQ(text(id), "2") << id;
    for (unsigned id : {438u, 457u, 507u})
        EXPECT_EQ(text(id), "14") << id;
    // Back to the fixture's setting before the local one is destroyed.
    mApplication->mMeasureSetting = &mSetting;
}

TEST_F(GuiImageView, OverlayControlsFollowTheOverlayShapes)
{
    ASSERT_TRUE(Make());
    // These variables stand before the shapes because the shapes' options are built on references
    // to them, and locals are destroyed in reverse order.
    bool selectable = false;
    int style = 2;
    double distance = 25.5;
    IUnit::eType unit = IUnit::mm;
    OverlayShape<IGridOption> grid(IShape::eSystemGrid, selectable, style, distance, unit);
    int decimals = 3;
    OverlayShape<ICalibInfoOption> information(IShape::eSystemCalibrationInfo, decimals);
    int stamp = 0;
    OverlayShape<ICalendarOption> calendar(IShape::eSystemCalendar, stamp);
    mController.mSystem = {{IShape::eSystemGrid, &grid},
                           {IShape::eSystemCalibrationInfo, &information},
                           {IShape::eSystemCalendar, &calendar}};
    control::custom::RibbonBar* ribbon = mFrame->Ribbon();

    mView->UpdateRibbonProperty();
    auto* gridStyle = ribbon->Find<control::custom::RibbonComboBox>(570, false);
    auto* gridUnit = ribbon->Find<control::custom::RibbonComboBox>(572, false);
    auto* decimalsCombo = ribbon->Find<control::custom::RibbonComboBox>(574, false);
    auto* stampCombo = ribbon->Find<control::custom::RibbonComboBox>(582, false);
    // All four must be found before the checks that follow use them.
    ASSERT_TRUE(gridStyle && gridUnit && decimalsCombo && stampCombo);
    EXPECT_EQ(gridStyle->GetCurSel(), 2);
    // Compared with the name the unit table gives instead of a literal, so the check holds for
    // whatever text that table uses for millimetres.
    EXPECT_EQ(gridUnit->GetItem(gridUnit->GetCurSel()), QString::fromWCharArray(IUnit::Instance()->Name(IUnit::mm).Safe()));
    EXPECT_EQ(decimalsCombo->GetItem(decimalsCombo->GetCurSel()), "3");
    EXPECT_EQ(stampCombo->GetCurSel(), 0);
    // A stamp that shows the time is drawn again every second; the date alone is not.
    EXPECT_EQ(mView->Camera().WaitTimeout(), 1000);
    // One update with the overlays present redraws the front plane once; the count is taken before
    // the second update.
    EXPECT_EQ(mController.mRenderer.Count("InvalidateFrontPlane"), 1);
    // The calendar option sees the new value through its reference, so no new shape is needed.
    // Stamp 0 gave a wait of 1000 ms; with 1 the view waits without a limit.
    stamp = 1;
    mView->UpdateRibbonProperty();
    EXPECT_EQ(mView->Camera().WaitTimeout(), measure::main::CameraView::kInfinite);

    // Without the overlay shapes nothing is touched.
    mController.mSystem.clear();
    // The combo stood at 2 and the variable behind the grid still holds 2. If the update read the
    // grid again the selection would jump back, so staying at 0 shows it was left alone.
    gridStyle->SelectItem(0);
    mView->UpdateRibbonProperty();
    EXPECT_EQ(gridStyle->GetCurSel(), 0);
}

TEST_F(GuiImageView, PrintingPutsTheSavedPictureOnAPdfPage)
{
    // The factory hands this object out when the view first asks for a printer, and the view then
    // keeps it.
    mFactory->mPrinter = new IPrinter();
    QTemporaryDir out;
    const QString pdf = out.filePath("page.pdf");
    QPrinter printer(QPrinter::HighResolution);
    // Output to a PDF file needs no installed printer and leaves something that can be read back.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    ASSERT_TRUE(mView->Print(printer));

    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_GT(bytes.size(), 1000) << "the page holds the picture";
    // The picture went through "print.jpg" in the temporary folder.
    EXPECT_EQ(mCamera.mSavedPath, std::wstring(Env().TempFolder().Safe()) + L"print.jpg");
    EXPECT_EQ(mFactory->Count("CreatePrinter"), 1);

    // The printer is kept for the view's life.
    IPrinter* kept = mView->Printer();
    // A second job with another output file. The same pointer and a CreatePrinter count still at 1
    // show that the first printer is used again.
    printer.setOutputFileName(out.filePath("again.pdf"));
    ASSERT_TRUE(mView->Print(printer));
    EXPECT_EQ(mView->Printer(), kept);
    EXPECT_EQ(mFactory->Count("CreatePrinter"), 1);
    EXPECT_TRUE(kept->IsEmpty()) << "the picture is let go after printing";
}

TEST_F(GuiImageView, APrintThatCannotBeMadeIsToldAndNothingIsPrinted)
{
    Language(2);
    mFactory->mPrinter = new IPrinter();
    QTemporaryDir out;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(out.filePath("page.pdf"));
    // The first of two ways to fail: the camera writes no picture. Print has to find this out
    // before it begins a page, or a PDF would be left behind.
    mCamera.mSaveResult = false;
    EXPECT_FALSE(mView->Print(printer));
    EXPECT_FALSE(QFile::exists(out.filePath("page.pdf")));
    // A printer that cannot begin its page.
    mCamera.mSaveResult = true;
    QPrinter refusing(QPrinter::HighResolution);
    refusing.setOutputFormat(QPrinter::PdfFormat);
    // The second way: the picture is saved, but the output folder does not exist, so the PDF file
    // cannot be opened and the page cannot begin.
    refusing.setOutputFileName(out.filePath("missing/folder/page.pdf"));
    EXPECT_FALSE(mView->Print(refusing));
    // Back to the failing save, so the command below runs into the first failure.
    mCamera.mSaveResult = false;

    // Through the command the user is told, instead of getting an empty page.
    BoxAnswerer answerer;
    answerer.mAnswer = QMessageBox::Ok;
    mView->OnCommand(ImageView::kFilePrintPreview);
    ASSERT_EQ(answerer.mTexts.size(), 1);
    EXPECT_EQ(answerer.mTexts.front(), control::Lookup(ImageView::kPrintFailed));
    // A lookup that finds nothing could return the key itself, and the comparison above would
    // still pass. This line rules that out.
    EXPECT_NE(answerer.mTexts.front(), QString::fromWCharArray(ImageView::kPrintFailed)) << "the key has a text";
}

TEST_F(GuiImageView, ThePreviewTakesThePrintCommandsWhileItIsShown)
{
    mFactory->mPrinter = new IPrinter();
    // The document leaves its earlier parent before it is given to the frame, so that two owners
    // do not delete it.
    mDocument->setParent(nullptr);
    // release() empties the fixture's pointer, so TearDown will not delete the view a second time.
    // The view is fetched again through the frame's widget.
    auto* frame = new ChildFrame(mDocument.data(), mView.release(), nullptr);
    std::unique_ptr<ChildFrame> owner(frame);
    auto* view = qobject_cast<ImageView*>(frame->widget());
    frame->show();
    control::custom::CommandState state;
    ASSERT_TRUE(view->OnUpdateCommand(ImageView::kFilePrintPreview, state));
    EXPECT_EQ(state.checked, std::optional<bool>(false));

    view->OnCommand(ImageView::kFilePrintPreview);
    QPointer<QWidget> preview = frame->PrintPreview();
    ASSERT_FALSE(preview.isNull());
    EXPECT_TRUE(frame->IsPrintPreview());
    // Emptied first, so a value left from the earlier query cannot satisfy the check.
    state = {};
    view->OnUpdateCommand(ImageView::kFilePrintPreview, state);
    EXPECT_EQ(state.checked, std::optional<bool>(true));
    // The preview command again closes it, once the posted close arrives.
    view->OnCommand(ImageView::kFilePrintPreview);
    // Still true here: the command has just posted the close. processEvents delivers it, and the
    // deferred deletion is then sent by name, because Qt does not carry it out from a plain
    // processEvents outside a running event loop.
    EXPECT_TRUE(frame->IsPrintPreview());
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(preview.isNull());
    EXPECT_FALSE(frame->IsPrintPreview());
    EXPECT_FALSE(frame->OnPreviewCommand(ImageView::kFilePrint)) << "not a preview command";
    // The camera belongs to the fixture, so the view lets go of it before the frame and its
    // contents are destroyed.
    view->SetCameraView(nullptr);
    owner.reset();
}

TEST_F(GuiImageView, CtrlAndTheWheelTurnTheViewADegreeANotch)
{
    struct Case {
        int delta;
        Qt::KeyboardModifiers keys;
        double rotation;
    };
    const Case cases[] = {
        {-120, Qt::ControlModifier, 1.0}, {120, Qt::ControlModifier, -1.0}, {0, Qt::ControlModifier, 1.0},
        {-120, Qt::NoModifier, 0.0},
    };
    for (const Case& c : cases) {
        mCamera.mPresenter.mRotation = 0.0;
        // Drops the recorded calls, so the Render count belongs to this row alone.
        mCamera.Clear();
        QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, c.delta), Qt::NoButton, c.keys,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(mView.get(), &wheel);
        EXPECT_DOUBLE_EQ(mCamera.mPresenter.mRotation, c.rotation) << c.delta;
        EXPECT_EQ(mCamera.Count("Render"), c.keys ? 1 : 0);
    }
}

TEST_F(GuiImageView, SavingFromTheFileMenuAlwaysAsksForAFile)
{
    // True means the command was taken, not that anything has been saved; the request still waits
    // in the event queue.
    ASSERT_TRUE(mView->OnCommand(ImageView::kFileSave));
    EXPECT_EQ(mCamera.Count("SaveImageAs"), 0) << "posted, not run at once";
    QCoreApplication::processEvents();
    EXPECT_EQ(mCamera.Count("SaveImageAs"), 1);
}

TEST_F(GuiImageView, ACommentTextRequestFindsItsShapeAgainOrDoesNothing)
{
    TestShape text(IShape::eCommentText);
    // Serial 7 is the one known shape. Serials 8 and 0 find nothing, so no dialog may be created
    // for them.
    mController.mPosted = {{7, &text}};
    struct Case {
        uint64_t serial;
        bool accept;
        int dialogs;
        int redraws;
    };
    const Case cases[] = {
        {7, true, 1, 1},   // OK redraws the comments
        {7, false, 1, 0},  // Cancel leaves the shape as made
        {8, true, 0, 0},   // removed before the request arrived
        {0, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.serial);
        // The counters are cleared for each row, since the expected numbers are per request and
        // not running totals.
        mFactory->Clear();
        mController.mRenderer.Clear();
        auto* dialog = new QDialog();
        QPointer<QDialog> watched = dialog;
        mFactory->mDialog = dialog;
        // Queued before the event is sent, because sendEvent does not return until the dialog is
        // closed; the timer fires inside the dialog's own event loop. With the dialog as its
        // context, the timer dies with it in the rows where it is never opened.
        QTimer::singleShot(0, dialog, [dialog, accept = c.accept] { accept ? dialog->accept() : dialog->reject(); });
        CommentDialogEvent event(c.serial);
        QCoreApplication::sendEvent(mView.get(), &event);
        EXPECT_EQ(mFactory->Count("CreateCommentTextUI"), c.dialogs);
        EXPECT_EQ(mController.mRenderer.Count("InvalidateCommentPlane"), c.redraws);
        if (c.dialogs) {
            EXPECT_TRUE(watched.isNull()) << "the dialog is deleted";
        } else {
            // The view deletes a dialog it was given. When it never asked for one, the dialog is
            // still the test's to delete.
            delete dialog;
        }
        // The dialog is gone by now in either case, so the factory must not keep its address.
        mFactory->mDialog = nullptr;
    }
}

TEST_F(GuiImageView, AFinishedCountUpdatesBothListsUnlessItsDocumentIsGone)
{
    ASSERT_TRUE(Make());
    mApplication->mMeasureList = mMeasureList;
    mApplication->mStatisticsList = mStatisticsList;
    CountFinishedEvent finished;
    QCoreApplication::sendEvent(mView.get(), &finished);
    EXPECT_EQ(mMeasureList->Count("UpdateList"), 1);
    EXPECT_EQ(mStatisticsList->Count("UpdateList"), 1);

    // The document goes while the view lives on. The same event is then sent again, and both
    // counts staying at 1 show that it was ignored.
    delete mDocument.data();
    EXPECT_EQ(mView->GetDocument(), nullptr);
    QCoreApplication::sendEvent(mView.get(), &finished);
    EXPECT_EQ(mMeasureList->Count("UpdateList"), 1);
    EXPECT_EQ(mStatisticsList->Count("UpdateList"), 1);
}

TEST_F(GuiImageView, ClosingADocumentWithShapesAsksAndCancelKeepsItOpen)
{
    mDocument->setParent(nullptr);
    mController.mShapes = true;
    // A QPointer, because closing makes the frame delete itself and the test has to see that
    // happen.
    QPointer<ChildFrame> frame = new ChildFrame(mDocument.data(), mView.release(), nullptr);
    frame->show();
    BoxAnswerer answerer;
    answerer.mAnswer = QMessageBox::Cancel;
    // Cancel makes close() return false, and the frame and its document must both survive; the
    // next answer needs them.
    EXPECT_FALSE(frame->close());
    EXPECT_EQ(answerer.mTexts.size(), 1);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_FALSE(mDocument.isNull());

    answerer.mAnswer = QMessageBox::No;
    EXPECT_TRUE(frame->close());
    // close() has merely scheduled the deletion. Sending the deferred events carries it out, and
    // the document goes together with the frame.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(frame.isNull());
    EXPECT_TRUE(mDocument.isNull());
}

TEST_F(GuiImageView, AnActivatedViewIsFollowedByTheNavigatorAndTheRibbon)
{
    HelperSetting setting;
    setting.mHelper = std::make_unique<IPropertyHelper>();
    mApplication->mMeasureSetting = &setting;
    // A mode is set so that the value handed to the application can be told apart from eNone.
    mController.mMode = IShape::eMeasureArea;
    mView->Activate();
    EXPECT_EQ(mCamera.mPresenter.Count("NotifyFrame"), 1);
    EXPECT_EQ(mApplication->Count("ChangeMode"), 1);
    EXPECT_EQ(mApplication->mMode, IShape::eMeasureArea);
    mApplication->mMeasureSetting = &mSetting;
}

TEST_F(GuiImageView, CopyPutsTheViewOnTheClipboard)
{
    // Emptied first, so a picture from an earlier copy cannot pass for this one. The size set next
    // is what the copied picture is compared with.
    QApplication::clipboard()->clear();
    mView->resize(64, 48);
    ASSERT_TRUE(mView->OnCommand(ImageView::kEditCopy));
    EXPECT_EQ(QApplication::clipboard()->image().size(), QSize(64, 48));
}

// --- in the real program --------------------------------------------------------------------

uint32_t CommandOf(const std::vector<ICalibrationManager::LensMenuItem>& items, const wchar_t* name)
{
    // Looks through one level of the menu, not the nested items, and takes the first entry with
    // the name. The result 0 stands for not found, so the callers check for it before going a
    // level deeper.
    for (const auto& item : items)
        if (item.name == tools::string(name))
            return item.command;
    return 0;
}

TEST(GuiImageViewLens, AMagnificationChosenInOneViewChangesOnlyThatViewsCalibration)
{
    if (!OwnProcess())
        return;
    const fs::path folder = fs::path(qgetenv("HOME").toStdString()) / "pictures";
    fs::create_directories(folder);
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(qRgb(10, 120, 90));
    for (const char* name : {"left.png", "right.png"})
        ASSERT_TRUE(picture.save(QString::fromStdString((folder / name).string())));

    TestApplication application;
    ASSERT_TRUE(application.InitInstance());
    Document* left = application.OpenDocumentFile(QString::fromStdString((folder / "left.png").string()));
    Document* right = application.OpenDocumentFile(QString::fromStdString((folder / "right.png").string()));
    ASSERT_TRUE(left && right);
    auto* leftView = qobject_cast<ImageView*>(left->View());
    auto* rightView = qobject_cast<ImageView*>(right->View());
    ICalibration* leftCalibration = leftView->CameraView()->Calibration();
    ICalibration* rightCalibration = rightView->CameraView()->Calibration();
    ASSERT_TRUE(leftCalibration && rightCalibration);

    ICalibrationManager* manager = application.CalibrationManager();
    ASSERT_TRUE(manager->AddLens(L"View lens", L"View adapter", L"x10"));
    ASSERT_TRUE(manager->AddMagnification(L"View lens", L"View adapter", L"x20"));
    for (const wchar_t* magnification : {L"x10", L"x20"}) {
        ICalibration::IInfo* value = manager->Info(L"View lens", L"View adapter", magnification);
        ASSERT_NE(value, nullptr);
        value->Pixel(100.0);
        // The second character tells the two apart: '1' in x10, '2' in x20. A hundred pixels over
        // 50 give a resolution of 0.5 and over 25 give 0.25, the value expected once x20 is
        // chosen.
        value->Scale(magnification[1] == L'1' ? 50.0 : 25.0);
    }
    manager->SetCombo(nullptr);
    // Kept in a variable for the rest of the test, because adapters and magnifications below are
    // references into it.
    const auto menu = manager->LensMenu();
    const uint32_t lens = CommandOf(menu, L"View lens");
    ASSERT_NE(lens, 0u);
    // The iterator can be used without a check against end(), because lens was just read from this
    // same menu and is not 0.
    const auto& adapters = std::find_if(menu.begin(), menu.end(), [&](const auto& i) { return i.command == lens; })->items;
    const uint32_t adapter = CommandOf(adapters, L"View adapter");
    ASSERT_NE(adapter, 0u);
    const auto& magnifications =
        std::find_if(adapters.begin(), adapters.end(), [&](const auto& i) { return i.command == adapter; })->items;
    const uint32_t x20 = CommandOf(magnifications, L"x20");
    ASSERT_TRUE(adapter && x20);

    // The command is given to the left view alone. Both views share the manager, so this tells
    // whether the choice lands in the view's own calibration.
    ASSERT_TRUE(leftView->OnCommand(x20));
    EXPECT_EQ(leftCalibration->MagnificationName(), tools::string(L"x20"));
    EXPECT_DOUBLE_EQ(leftCalibration->Resolution(), 0.25);
    EXPECT_TRUE(rightCalibration->MagnificationName().IsEmpty()) << "the other view keeps its own";

    // The lens and adapter items are checked exactly where the manager says so.
    struct Check {
        ImageView* view;
        uint32_t command;
        bool checked;
    };
    // The same two commands are put to both views: the left one, which took the choice, expects a
    // check and the right one none.
    const Check checks[] = {{leftView, lens, true}, {leftView, adapter, true}, {rightView, lens, false},
                            {rightView, adapter, false}};
    for (const Check& c : checks) {
        control::custom::CommandState state;
        ASSERT_TRUE(c.view->OnUpdateCommand(c.command, state));
        EXPECT_EQ(state.checked, std::optional<bool>(c.checked)) << c.command;
        // The expected value is also compared with the manager's own answer, through the question
        // that fits the command, so the table and the manager cannot drift apart.
        EXPECT_EQ(c.checked, c.command == lens ? manager->IsSelectLens(c.view->CameraView()->Calibration(), c.command)
                                                 : manager->IsSelectAdapter(c.view->CameraView()->Calibration(), c.command));
    }
    // A magnification the ribbon does not show keeps its state.
    control::custom::CommandState state;
    ASSERT_TRUE(leftView->OnUpdateCommand(x20, state));
    // The command is handled, yet checked holds no value, which differs from holding false: the
    // item is neither set nor cleared.
    EXPECT_FALSE(state.checked.has_value());
    // Once the ribbon shows it, its check follows the view.
    auto* lensMenu = application.MainWindow()->Ribbon()->Find<control::custom::RibbonButton>(483, false);
    ASSERT_NE(lensMenu, nullptr);
    // Adding the command to this ribbon button is all that changes between the two queries, so the
    // check that now appears comes from the ribbon showing it.
    lensMenu->AddSubItem(x20, QStringLiteral("x20"));
    ASSERT_TRUE(leftView->OnUpdateCommand(x20, state));
    EXPECT_EQ(state.checked, std::optional<bool>(true));
    state = {};
    ASSERT_TRUE(rightView->OnUpdateCommand(x20, state));
    EXPECT_EQ(state.checked, std::optional<bool>(false));
    application.ExitInstance();
}

TEST(GuiImageViewProgram, ARightClickOnThePictureOpensTheMenuOfTheSelection)
{
    if (!OwnProcess())
        return;
    const fs::path path = fs::path(qgetenv("HOME").toStdString()) / "menu.png";
    QImage picture(60, 40, QImage::Format_RGB32);
    picture.fill(qRgb(90, 90, 200));
    ASSERT_TRUE(picture.save(QString::fromStdString(path.string())));
    TestApplication application;
    ASSERT_TRUE(application.InitInstance());
    application.MainWindow()->show();
    Document* document = application.OpenDocumentFile(QString::fromStdString(path.string()));
    ASSERT_NE(document, nullptr);
    auto* view = qobject_cast<ImageView*>(document->View());
    QWidget* camera = &view->Camera();
    // Lets the pending show and layout events run, so the camera has its real size before a click
    // is aimed at its middle.
    QCoreApplication::processEvents();

    // Sends a press and then a release straight to the camera widget. The release reports no
    // button as held, as Qt does for a real one. Events are processed afterwards, so a menu opened
    // through the queue is visible on return.
    auto click = [&](Qt::MouseButton button) {
        const QPointF at(camera->width() / 2.0, camera->height() / 2.0);
        QMouseEvent press(QEvent::MouseButtonPress, at, camera->mapToGlobal(at), button, button, Qt::NoModifier);
        QCoreApplication::sendEvent(camera, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, camera->mapToGlobal(at), button, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(camera, &release);
        QCoreApplication::processEvents();
    };
    // Searches the menus below the view, at whatever depth, and skips hidden ones; a closed menu
    // may still exist until its deletion is carried out.
    auto shownMenu = [&]() -> QMenu* {
        for (QMenu* menu : view->findChildren<QMenu*>())
            if (menu->isVisible())
                return menu;
        return nullptr;
    };
    click(Qt::RightButton);
    QMenu* menu = shownMenu();
    ASSERT_NE(menu, nullptr) << "nothing selected: the default menu";
    // The object name carries the menu's number: 201 is what ContextMenuOf gives for an empty
    // selection.
    EXPECT_EQ(menu->objectName(), "201");
    menu->close();
    // Carries out any pending deletion of the closed menu before the second click.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // A right click that ends a creation mode shows no menu.
    view->CameraView()->ShapeController()->Mode(IShape::eMeasureLine);
    click(Qt::RightButton);
    EXPECT_EQ(shownMenu(), nullptr);
    application.ExitInstance();
}

}  // namespace
}  // namespace zel::test
