// Opening images as documents with their refusals, the save question on closing, the locked
// child frame and the About box.

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "measure/main/ChildFrame.h"
#include "measure/main/Document.h"
#include "measure/main/ImageView.h"
#include "measure/main/MainFrame.h"
#include "measure/wizard/About.h"
#include "tests/fakes/FakeCameraView.h"
#include "tests/fakes/ModalAnswerer.h"
#include "tests/fakes/NullShapeController.h"
#include "tests/fakes/TestApplication.h"
#include "tests/measure/StartupApplication.h"

namespace zel::test::document_test {
namespace {

using measure::main::Application;
using measure::main::ChildFrame;
using measure::main::Document;
using measure::main::ImageView;

// The format is passed separately from the name, so a file's content and its ending can be chosen
// independently: old.jpe below holds real JPEG data. ASSERT_TRUE leaves just this helper, so after
// a failed save the calling test is marked failed but still runs on.
void WritePicture(const fs::path& path, const char* format)
{
    fs::create_directories(path.parent_path());
    QImage image(32, 24, QImage::Format_RGB32);
    // A QImage built from a size has undefined pixels until it is filled.
    image.fill(qRgb(30, 140, 200));
    ASSERT_TRUE(image.save(QString::fromStdString(path.string()), format));
}

TEST(ImageFileNames, TheTextAfterTheLastDotNamesAnImageInAnyCase)
{
    struct Case {
        const char* path;
        bool image;
    };
    // The dot has to belong to the file name itself: the one in "/a.jpg/b" sits in a folder name
    // and does not count. Of two endings the last decides, so "b.jpg.txt" is no image, while
    // "/a/.png" shows that nothing need stand before the dot.
    const Case cases[] = {
        {"/a/b.bmp", true},  {"/a/b.JPG", true},  {"/a/b.Jpeg", true}, {"/a/b.png", true},
        {"/a/b.gif", true},  {"/a/b.tif", true},  {"/a/b.TIFF", true}, {"/a/b.jpe", false},
        {"/a/b.txt", false}, {"/a/b", false},     {"/a.jpg/b", false}, {"/a/b.jpg.txt", false},
        {"/a/b.", false},    {"/a/.png", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Application::IsImageFileName(QString::fromUtf8(c.path)), c.image) << c.path;
}

TEST(ImageViewFit, APictureIsFittedWholeCentredAndNeverEnlarged)
{
    struct Case {
        QSize picture, window;
        QRect shown;
    };
    // The scale is the smaller of the two window-to-picture ratios, capped at 1. For 800x600 in
    // 400x400 it is 0.5, giving 400x300 with (400 - 300) / 2 = 50 above. For 5000x1 in 100x100 the
    // height would be 0.02, so it is raised to 1, and the top is 99 / 2, cut to 49. An empty
    // picture or window gives an empty rectangle.
    const Case cases[] = {
        {{800, 600}, {400, 400}, {0, 50, 400, 300}},   // wider: fitted to the width
        {{300, 900}, {1000, 600}, {400, 0, 200, 600}}, // taller: fitted to the height
        {{100, 50}, {400, 300}, {150, 125, 100, 50}},  // smaller: its own size, centred
        {{5000, 1}, {100, 100}, {0, 49, 100, 1}},      // a line stays one pixel high
        {{0, 0}, {100, 100}, {}},
        {{100, 100}, {0, 0}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ImageView::FittedRect(c.picture, c.window), c.shown) << c.picture.width() << "x" << c.picture.height();
}

TEST(GuiDocumentOpening, RefusalsAndTheFourDocumentLimit)
{
    // Where OwnProcess() returns false the test ends here, with nothing checked and no failure.
    if (!OwnProcess())
        return;
    const fs::path folder = fs::path(qgetenv("HOME").toStdString()) / "pictures";
    WritePicture(folder / "one.jpg", "JPEG");
    WritePicture(folder / "two.JPEG", "JPEG");
    WritePicture(folder / "three.png", "PNG");
    WritePicture(folder / "four.bmp", "BMP");
    WritePicture(folder / "five.tif", "TIFF");
    WritePicture(folder / "old.jpe", "JPEG");
    WriteFile(folder / "empty.jpg", "");
    WriteFile(folder / "notes.txt", "text");
    WriteFile(folder / "damaged.png", "not a picture at all");

    TestApplication application;
    ASSERT_TRUE(application.InitInstance());
    // Clearing the messages first means that what a check reads afterwards comes from that one
    // call, so it can compare the whole list and also notice a second message.
    auto open = [&](const fs::path& path) {
        application.mMessages.clear();
        return application.OpenDocumentFile(QString::fromStdString(path.string()));
    };

    struct Refusal {
        fs::path path;
        const wchar_t* message;
    };
    // The rows separate three checks. A folder is refused like a missing file. old.jpe is a sound
    // JPEG, so its name alone gets it refused. empty.jpg and damaged.png have accepted names and
    // fail on their content.
    const Refusal refusals[] = {
        {folder / "missing.jpg", L"ファイルが存在しません。"},
        {folder, L"ファイルが存在しません。"},
        {folder / "notes.txt", L"画像ファイルではありません"},
        {folder / "old.jpe", L"画像ファイルではありません"},
        {folder / "empty.jpg", L"ファイルが壊れています"},
        {folder / "damaged.png", L"ファイルが壊れています"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.path.string());
        EXPECT_EQ(open(r.path), nullptr);
        EXPECT_EQ(application.mMessages, std::vector<std::wstring>{r.message});
    }
    measure::main::MainFrame* frame = application.MainWindow();
    // A refused file must leave no half-opened document behind, or the limit of four tested next
    // would be reached too early.
    EXPECT_TRUE(frame->Documents().empty());

    std::vector<Document*> opened;
    for (const char* name : {"one.jpg", "two.JPEG", "three.png", "four.bmp"}) {
        Document* document = open(folder / name);
        ASSERT_NE(document, nullptr) << name;
        EXPECT_TRUE(application.mMessages.empty());
        opened.push_back(document);
    }
    // The vectors are compared element by element, so the frame has to list the documents in the
    // order they were opened.
    EXPECT_EQ(frame->Documents(), opened);
    EXPECT_EQ(frame->MdiArea()->subWindowList().size(), 4);
    // The newest is the active view; it is an image view showing its picture.
    auto* view = qobject_cast<ImageView*>(application.ActiveView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetDocument(), opened.back());
    EXPECT_EQ(view->Picture().size(), QSize(32, 24));

    // five.tif is a sound picture with an accepted ending and opens further down once there is
    // room, so the number of open documents is what refuses it here.
    EXPECT_EQ(open(folder / "five.tif"), nullptr);
    EXPECT_EQ(application.mMessages, std::vector<std::wstring>{L"これ以上開けません"});
    EXPECT_EQ(frame->Documents().size(), 4u);

    // Closing one makes room for the next.
    auto* child = qobject_cast<ChildFrame*>(frame->MdiArea()->subWindowList().front());
    ASSERT_NE(child, nullptr);
    ASSERT_TRUE(child->close());
    // Qt carries out deleteLater() when control returns to an event loop, and none is running
    // here. Without this call the closed child and its document could still be counted below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frame->Documents().size(), 3u);
    EXPECT_NE(open(folder / "five.tif"), nullptr);

    // The recent files, newest first.
    QStringList recent = application.RecentFileList();
    // Five entries are the four files opened first plus five.tif. The document closed above keeps
    // its entry, and the paths refused for good have none.
    ASSERT_EQ(recent.size(), 5);
    EXPECT_TRUE(recent.front().endsWith("five.tif"));
    EXPECT_TRUE(recent.back().endsWith("one.jpg"));
    application.ExitInstance();
}

TEST(GuiDocumentOpening, ClosingTheMainFrameAsksEachChangedDocumentFirst)
{
    if (!OwnProcess())
        return;
    const fs::path picture = fs::path(qgetenv("HOME").toStdString()) / "changed.png";
    WritePicture(picture, "PNG");
    TestApplication application;
    ASSERT_TRUE(application.InitInstance());
    measure::main::MainFrame* frame = application.MainWindow();
    Document* document = application.OpenDocumentFile(QString::fromStdString(picture.string()));
    ASSERT_NE(document, nullptr);
    document->SetModified(true);

    // The handler below captures this variable by reference, so assigning a new value later
    // changes the next answer without registering another handler.
    QMessageBox::StandardButton answer = QMessageBox::Cancel;
    int asked = 0;
    ModalAnswerer closer;
    // The handler has to be in place before close() is called, because the question is answered
    // while that call is still running.
    closer.Always([&](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            ++asked;
            ModalAnswerer::Press(box, answer);
        }
    });

    // Cancel makes close() return false, and both the window and the document stay, which lets the
    // same frame be closed again with No below.
    EXPECT_FALSE(frame->close());
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->Documents().size(), 1u);

    answer = QMessageBox::No;
    EXPECT_TRUE(frame->close());
    EXPECT_EQ(asked, 2);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(frame->Documents().empty());
    application.ExitInstance();
}

// Quitting with four changed pictures: Cancel at one picture's question, or Escape at the save
// dialog its Yes opens, ends the quit there; No goes on to the next picture.
TEST(GuiDocumentOpening, CancelAtAQuitQuestionEndsTheQuit)
{
    if (!OwnProcess())
        return;
    const fs::path folder = fs::path(qgetenv("HOME").toStdString()) / "quit";
    TestApplication application;
    ASSERT_TRUE(application.InitInstance());
    measure::main::MainFrame* frame = application.MainWindow();
    // A QPointer turns null when its document is destroyed, so the test can ask which ones are
    // left without touching a dangling pointer.
    std::vector<QPointer<Document>> documents;
    for (const char* name : {"one.png", "two.png", "three.png", "four.png"}) {
        WritePicture(folder / name, "PNG");
        Document* document = application.OpenDocumentFile(QString::fromStdString((folder / name).string()));
        ASSERT_NE(document, nullptr) << name;
        document->SetModified(true);
        documents.emplace_back(document);
    }

    // Each window that opens takes the next answer; what it asked is noted (a question names
    // its picture, the save dialog is "dialog").
    std::deque<std::function<void(QWidget*)>> answers;
    QStringList asked;
    ModalAnswerer answerer;
    answerer.Always([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        asked << (box ? box->text() : QStringLiteral("dialog"));
        // Used when the queue has run out: an unexpected window is cancelled or rejected instead
        // of blocking the test, and the extra entry in the asked list then makes the size check
        // fail.
        std::function<void(QWidget*)> next = [](QWidget* window) {
            if (!ModalAnswerer::Answer(window, QMessageBox::Cancel))
                if (auto* dialog = qobject_cast<QDialog*>(window))
                    dialog->reject();
        };
        if (!answers.empty()) {
            // The answer is moved out and removed before it runs, so a window opened while it is
            // running would get the following answer and not this one again.
            next = std::move(answers.front());
            answers.pop_front();
        }
        next(modal);
    });
    const auto press = [](QMessageBox::StandardButton button) {
        return [button](QWidget* modal) { ASSERT_TRUE(ModalAnswerer::Answer(modal, button)); };
    };
    // Message boxes are refused here on purpose: if questions and answers fell out of step,
    // rejecting a box would pass for a Cancel and hide the mistake.
    const auto escape = [](QWidget* modal) {
        auto* dialog = qobject_cast<QDialog*>(modal);
        ASSERT_TRUE(dialog && !qobject_cast<QMessageBox*>(modal));
        dialog->reject();
    };
    // The result of close() is kept first, then the pending deletions are carried out, so that the
    // count of living documents is up to date when quit() returns.
    const auto quit = [&] {
        const bool closed = frame->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return closed;
    };
    const auto open = [&] {
        return std::count_if(documents.begin(), documents.end(), [](const QPointer<Document>& d) { return !d.isNull(); });
    };

    // No at one.png closes that document for good even though the quit is cancelled one question
    // later, so 4 - 1 = 3 remain.
    answers = {press(QMessageBox::No), press(QMessageBox::Cancel)};
    EXPECT_FALSE(quit());
    ASSERT_EQ(asked.size(), 2) << asked.join(" | ").toStdString();
    EXPECT_TRUE(asked[0].contains("one.png"));
    EXPECT_TRUE(asked[1].contains("two.png"));
    EXPECT_TRUE(documents[0].isNull());
    EXPECT_EQ(open(), 3);
    EXPECT_TRUE(frame->isVisible());

    asked.clear();
    // With one.png gone the second attempt starts at two.png. Its Yes leads to the save dialog,
    // and leaving that without saving counts as a cancel, so the number stays at 3.
    answers = {press(QMessageBox::Yes), escape};
    EXPECT_FALSE(quit());
    ASSERT_EQ(asked.size(), 2) << asked.join(" | ").toStdString();
    EXPECT_TRUE(asked[0].contains("two.png"));
    EXPECT_EQ(asked[1], "dialog");
    EXPECT_EQ(open(), 3);
    EXPECT_TRUE(frame->isVisible());

    asked.clear();
    // Three documents are left, so three answers suffice; a fourth question would be cancelled by
    // the fallback and the quit would fail.
    answers = {press(QMessageBox::No), press(QMessageBox::No), press(QMessageBox::No)};
    EXPECT_TRUE(quit());
    EXPECT_EQ(asked.size(), 3) << asked.join(" | ").toStdString();
    EXPECT_EQ(open(), 0);
    EXPECT_TRUE(frame->Documents().empty());
    application.ExitInstance();
}

TEST(GuiDocumentOpening, TheRecentFileListKeepsTenNewestFirst)
{
    if (!OwnProcess())
        return;
    TestApplication application;
    // Twelve additions leave 12 down to 3, since 1 and 2 drop off the end. Adding 5 again moves it
    // to the front, giving 5, 12, 11, 10, 9, 8, 7, 6, 4, 3. Had it been inserted as a second copy,
    // 3 would have been pushed out and 4 would be last.
    for (int i = 1; i <= 12; ++i)
        application.AddToRecentFileList(QStringLiteral("/pictures/%1.jpg").arg(i));
    application.AddToRecentFileList(QStringLiteral("/pictures/5.jpg"));
    QStringList recent = application.RecentFileList();
    ASSERT_EQ(recent.size(), 10);
    EXPECT_EQ(recent.front(), "/pictures/5.jpg");
    EXPECT_EQ(recent[1], "/pictures/12.jpg");
    EXPECT_EQ(recent.back(), "/pictures/3.jpg");
    EXPECT_EQ(recent.count("/pictures/5.jpg"), 1);
}

// A controller whose only answer is whether it holds shapes to remove.
class ShapesController : public fakes::NullShapeController {
public:
    bool EnableRemoveAll() const override { return mShapes; }
    bool mShapes = false;
};

// A document with its view and a camera view; message boxes are answered as they open.
class GuiDocumentClosing : public ::testing::Test {
protected:
    void SetUp() override
    {
        fakes::TestApplication();
        mDocument = std::make_unique<Document>(QStringLiteral("/pictures/sample.jpg"));
        mView = std::make_unique<ImageView>(mDocument.get());
        mDocument->SetView(mView.get());
        mCamera.mController = &mController;
        mView->SetCameraView(&mCamera);
        mCloser.emplace();
        // The handler reads mAnswer at the moment a box opens, so a test sets it before each call
        // and needs no handler of its own.
        mCloser->Always([this](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                mQuestions << box->text();
                ModalAnswerer::Answer(box, QMessageBox::StandardButton(mAnswer));
            }
        });
    }

    // Members are destroyed in reverse order of declaration, so the view goes before the document
    // it was built on. Keep these two in this order.
    std::unique_ptr<Document> mDocument;
    std::unique_ptr<ImageView> mView;
    fakes::FakeCameraView mCamera;
    ShapesController mController;
    // Made once the application stands: its timer needs the application's event loop.
    std::optional<ModalAnswerer> mCloser;
    QStringList mQuestions;
    int mAnswer = QMessageBox::Cancel;
};

TEST_F(GuiDocumentClosing, TheSaveQuestionAndItsAnswers)
{
    struct Case {
        bool modified;
        bool shapes;
        int answer;
        bool saved;  // what the save dialog reports
        bool asked;
        bool closes;
        bool saves;
    };
    // Either a changed document or existing shapes is enough to raise the question. No closes
    // without saving, Cancel keeps the document open, and after Yes the result of the save
    // decides, as the last two rows show. The first row sets Cancel, so a question asked there by
    // mistake would also change the result.
    const Case cases[] = {
        {false, false, QMessageBox::Cancel, true, false, true, false},
        {false, true, QMessageBox::No, true, true, true, false},
        {true, false, QMessageBox::No, true, true, true, false},
        {false, true, QMessageBox::Cancel, true, true, false, false},
        {false, true, QMessageBox::Yes, true, true, true, true},
        {false, true, QMessageBox::Yes, false, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.modified << c.shapes << c.answer << c.saved);
        mDocument->SetModified(c.modified);
        mController.mShapes = c.shapes;
        mCamera.mSaveResult = c.saved;
        mAnswer = c.answer;
        // The cases share one fixture, so both records are emptied here; the last two rows each
        // expect exactly one save.
        mQuestions.clear();
        mCamera.Clear();
        EXPECT_EQ(mDocument->SaveModified(), c.closes);
        EXPECT_EQ(mQuestions.size(), c.asked ? 1 : 0);
        // Guards front(), which must not be called on an empty list.
        if (c.asked) {
            EXPECT_TRUE(mQuestions.front().contains("sample.jpg")) << mQuestions.front().toStdString();
        }
        EXPECT_EQ(mCamera.Count("SaveImageAs"), c.saves ? 1 : 0);
    }
}

TEST(GuiChildFrame, ALockedFrameDoesNotCloseAndAnUnlockedOneTakesItsDocumentAlong)
{
    fakes::TestApplication();
    auto* document = new Document(QStringLiteral("/pictures/sample.jpg"));
    auto* view = new ImageView(document);
    document->SetView(view);
    // The document and view are plain allocations that the test does not delete: the frame takes
    // them over, and closing it destroys the document too, as the last check shows.
    QPointer<ChildFrame> frame = new ChildFrame(document, view, nullptr);
    QPointer<Document> watched = document;
    EXPECT_EQ(frame->widget(), view);
    EXPECT_EQ(frame->windowTitle(), "sample.jpg");
    frame->show();

    frame->SetLocked(true);
    EXPECT_FALSE(frame->close());
    EXPECT_TRUE(frame->isVisible());

    frame->SetLocked(false);
    EXPECT_TRUE(frame->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(frame.isNull());
    EXPECT_TRUE(watched.isNull());
}

// A view whose teardown still reads its document, as the image view's does (the shape
// controller's last selection change asks the lists about the document).
class DocumentReadingView : public QWidget {
public:
    explicit DocumentReadingView(Document* document) : mDocument(document) {}
    ~DocumentReadingView() override
    {
        // The QPointer is null if the document was destroyed first, so a wrong order is recorded
        // as false instead of reading freed memory.
        sDocumentStood = !mDocument.isNull();
        if (mDocument)
            sTitle = mDocument->Title();
    }
    QPointer<Document> mDocument;
    // Static, because the results are read after the view that wrote them is gone.
    static inline bool sDocumentStood = false;
    static inline QString sTitle;
};

TEST(GuiChildFrame, TheViewGoesBeforeItsDocumentAndTheDocumentForgetsIt)
{
    fakes::TestApplication();
    auto* document = new Document(QStringLiteral("/pictures/sample.jpg"));
    auto* view = new DocumentReadingView(document);
    document->SetView(view);
    QPointer<Document> watched = document;
    {
        // The frame lives on the stack, so leaving the block runs its destructor directly, with no
        // close() and no deferred deletion involved.
        ChildFrame frame(document, view, nullptr);
        DocumentReadingView::sDocumentStood = false;
    }
    EXPECT_TRUE(DocumentReadingView::sDocumentStood);
    EXPECT_EQ(DocumentReadingView::sTitle, "sample.jpg");
    EXPECT_TRUE(watched.isNull());

    // A document whose view went first no longer hands it out.
    Document alone(QStringLiteral("/pictures/other.jpg"));
    alone.SetView(new QWidget());
    // Here the view is deleted behind the document's back. View() must then give null instead of
    // the old address, and CameraView() has to cope with there being no view.
    delete alone.View();
    EXPECT_EQ(alone.View(), nullptr);
    EXPECT_EQ(alone.CameraView(), nullptr);
}

TEST(GuiAboutBox, TheVersionLineEndsWithTheArchitecture)
{
    fakes::TestApplication();
    measure::wizard::About about;
    about.show();
    QCoreApplication::processEvents();
    auto* line = about.findChild<QLabel*>(QStringLiteral("1070"));
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->text().endsWith(" (x64)")) << line->text().toStdString();
    // Shown again, the text is not appended twice.
    about.hide();
    about.show();
    QCoreApplication::processEvents();
    // endsWith() would still hold if the suffix had been added a second time, so the occurrences
    // are counted.
    EXPECT_EQ(line->text().count("(x64)"), 1);
}

}  // namespace
}  // namespace zel::test::document_test
