// The option dialogs of the two automatic counts in the running program: whatever the order
// in which the user chooses the counts and other tools, one dialog stands, the one of the
// count chosen last, and the program shuts down whole afterwards. Each case runs in a process
// of its own.

#include <QDialog>
#include <QScreen>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/custom/CommandIds.h"
#include "interface/IEnvironment.h"
#include "interface/IShapeController.h"
#include "measure/main/ImageView.h"
#include "measure/main/MainFrame.h"
#include "tests/measure/StartupApplication.h"

namespace zel::test {
namespace {

using namespace control::command;

using measure::main::ImageView;

struct Sequence {
    const char* name;
    std::vector<unsigned> commands;
    // The count whose dialog stands at the end; 0 for none.
    unsigned dialog;
};

const Sequence kSequences[] = {
    {"AutoThenColour", {415, 416}, 416},
    {"ColourThenAuto", {416, 415}, 415},
    {"AutoColourAuto", {415, 416, 415}, 415},
    {"AutoTwiceThenColour", {415, 415, 416}, 416},
    {"CircleThenBoth", {401, 415, 416}, 416},
    {"BothThenLength", {416, 415, 400}, 0},
};

class GuiCountDialogs : public ProgramTest, public ::testing::WithParamInterface<Sequence> {};

TEST_P(GuiCountDialogs, OneDialogStandsAndTheShutDownRunsWhole)
{
    if (!OwnProcess())
        return;
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(qRgb(200, 200, 200));
    const fs::path picture = HomePicture("counts.png", image);
    ASSERT_FALSE(picture.empty());
    ASSERT_TRUE(Start());
    ASSERT_TRUE(OpenPicture(picture));
    ASSERT_NE(mView, nullptr);
    measure::main::MainFrame* frame = mApplication->MainWindow();

    for (unsigned id : GetParam().commands) {
        ASSERT_TRUE(mView->OnCommand(id));
        QCoreApplication::processEvents();
    }
    int shown = 0;
    for (QDialog* dialog : frame->findChildren<QDialog*>(Qt::FindDirectChildrenOnly))
        shown += dialog->isVisible() ? 1 : 0;
    EXPECT_EQ(shown, GetParam().dialog ? 1 : 0);
    EXPECT_EQ(frame->CurrentDialog() != nullptr, GetParam().dialog != 0);
    if (GetParam().dialog) {
        const IShape::eType count = GetParam().dialog == 415 ? IShape::eMeasureACount : IShape::eMeasureACountPickup;
        EXPECT_EQ(mView->CameraView()->ShapeController()->Mode(), count);
    }

    // A value of this session, which only a whole shut-down stores.
    IEnvironment* environment = IEnvironment::Instance();
    ASSERT_NE(environment, nullptr);
    const fs::path local = fs::path(tools::string::converter::Mbcs(environment->DocumentFolder().Safe())) / "local.xml";
    ASSERT_TRUE(environment->SetLocalXmlInt(L"LOCAL/INITIALIZE/LANG", 2));
    mView->Camera().Terminate();
    mView = nullptr;
    mApplication->ExitInstance();
    mApplication.reset();
    QFile file(QString::fromStdString(local.string()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << local;
    const QByteArray text = file.readAll();
    const int at = text.indexOf("<LANG");
    ASSERT_GE(at, 0);
    EXPECT_EQ(text.mid(at, text.indexOf("</LANG>", at) - at).split('>').last().trimmed(), "2");
}

INSTANTIATE_TEST_SUITE_P(Sequences, GuiCountDialogs, ::testing::ValuesIn(kSequences),
                         [](const ::testing::TestParamInfo<Sequence>& info) { return std::string(info.param.name); });

class GuiCountDialogPlace : public ProgramTest {};

// The count's option dialog opens beside the picture the first time, clear of its middle,
// and where the user put it every time after.
TEST_F(GuiCountDialogPlace, BesideThePictureThenWhereTheUserPutIt)
{
    if (!OwnProcess())
        return;
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(qRgb(200, 200, 200));
    const fs::path picture = HomePicture("counts.png", image);
    ASSERT_FALSE(picture.empty());
    ASSERT_TRUE(Start());
    measure::main::MainFrame* frame = mApplication->MainWindow();
    frame->resize(1400, 900);
    frame->show();
    ASSERT_TRUE(OpenPicture(picture));
    ASSERT_NE(mView, nullptr);
    QCoreApplication::processEvents();
    QWidget* window = mView->CameraView()->View();
    ASSERT_NE(window, nullptr);
    const QRect view(window->mapToGlobal(QPoint(0, 0)), window->size());

    ASSERT_TRUE(mView->OnCommand(kCmdMeasureAutoCount));
    QCoreApplication::processEvents();
    QDialog* dialog = frame->CurrentDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->isVisible());
    const QRect first = dialog->frameGeometry();
    // At the view's top-right corner (or the screen's edge, where the view reaches past it),
    // not centred over the frame as a new dialog is.
    const int right = std::min(view.right() - 8, dialog->screen()->availableGeometry().right());
    EXPECT_LE(std::abs(first.right() - right), 8) << first.right() << " for " << right;
    EXPECT_LE(std::abs(first.top() - (view.top() + 8)), 8) << first.top();

    // Moved by the user, closed with another tool, opened again: where it was put.
    const QPoint put = view.topLeft() + QPoint(20, 30);
    dialog->move(put);
    QCoreApplication::processEvents();
    const QPoint kept = dialog->pos();
    ASSERT_TRUE(mView->OnCommand(kCmdMeasureLength));
    QCoreApplication::processEvents();
    ASSERT_EQ(frame->CurrentDialog(), nullptr);
    ASSERT_TRUE(mView->OnCommand(kCmdMeasureAutoCount));
    QCoreApplication::processEvents();
    ASSERT_NE(frame->CurrentDialog(), nullptr);
    EXPECT_EQ(frame->CurrentDialog()->pos(), kept);
}

}  // namespace
}  // namespace zel::test
