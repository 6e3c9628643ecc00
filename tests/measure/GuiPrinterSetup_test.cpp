// Printer set-up in the running program: the command is offered, opens the desktop's page
// set-up on the application's printer, and the next print starts from what was chosen.
// Each test runs in a process of its own.

#include <QApplication>
#include <QImage>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <gtest/gtest.h>

#include "control/custom/CommandIds.h"
#include "control/custom/CommandTarget.h"
#include "measure/main/ImageView.h"
#include "measure/main/MainFrame.h"
#include "measure/wizard/Application.h"
#include "tests/fakes/ModalAnswerer.h"
#include "tests/measure/StartupApplication.h"

namespace zel::test {
namespace {

using namespace control::command;

using measure::main::ImageView;

class GuiPrinterSetup : public ProgramTest {};

TEST_F(GuiPrinterSetup, IsOfferedAndTheNextPrintUsesWhatWasChosen)
{
    if (!OwnProcess())
        return;
    ASSERT_TRUE(StartWithPicture("print.png", 32, 24));
    ASSERT_NE(mView, nullptr);
    measure::main::MainFrame* frame = mApplication->MainWindow();

    // Offered wherever the user is: routed from the view through the frame.
    control::custom::CommandState state;
    ASSERT_TRUE(frame->OnUpdateCommand(kCmdFilePrintSetup, state));
    EXPECT_TRUE(state.enabled);

    QPrinter& printer = measure::wizard::Application::Printer();
    printer.setPageOrientation(QPageLayout::Portrait);
    QPrinter* setUp = nullptr;
    ModalAnswerer answer;
    answer.Always([&](QWidget* modal) {
        if (auto* dialog = qobject_cast<QPageSetupDialog*>(modal)) {
            setUp = dialog->printer();
            dialog->reject();
        }
    });
    ASSERT_TRUE(frame->OnCommand(kCmdFilePrintSetup));
    answer.Stop();
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        // Nothing to set up: that is said, and the prints go to a file.
        EXPECT_EQ(setUp, nullptr);
        EXPECT_EQ(mApplication->mMessages, std::vector<std::wstring>{L"プリンターがありません。"});
    } else {
        EXPECT_EQ(setUp, &printer);
        EXPECT_TRUE(mApplication->mMessages.empty());
    }
    // What the set-up chose.
    printer.setPageOrientation(QPageLayout::Landscape);

    QPrinter* printed = nullptr;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    ModalAnswerer cancel;
    cancel.Always([&](QWidget* modal) {
        if (auto* dialog = qobject_cast<QPrintDialog*>(modal)) {
            printed = dialog->printer();
            orientation = printed->pageLayout().orientation();
            dialog->reject();
        }
    });
    mView->OnCommand(ImageView::kFilePrint);
    EXPECT_EQ(printed, &printer);
    EXPECT_EQ(orientation, QPageLayout::Landscape);
}

}  // namespace
}  // namespace zel::test
