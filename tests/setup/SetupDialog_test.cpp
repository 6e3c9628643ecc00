// The installer's dialog runs its steps on a worker, one after another, and cannot be closed
// while it installs.
#include "source/SETUP/SetupDlg.h"
#include "tests/fakes/TestApplication.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <atomic>

namespace {

// Every check answers "installed", so the steps go 1 2 3 and stop at the missing package;
// the message box of the error step is answered by the test.
class SlowRunner final : public setup::ICommandRunner {
public:
    std::atomic<int> runs{0};
    setup::CommandResult Run(const QString& program, const QStringList& arguments) override
    {
        ++runs;
        setup::CommandResult r;
        r.exitCode = 0;
        if (program == "dpkg") {
            r.output = "amd64\n";
        } else if (program == "dpkg-query") {
            for (const QString& p : arguments.mid(2)) {
                r.output += (p + " ii\n").toUtf8();
            }
        }
        return r;
    }
    QString FindProgram(const QString& name) const override { return "/usr/bin/" + name; }
    bool IsAdministrator() const override { return true; }
};

TEST(GuiSetupDialogThreads, StepsRunToTheEndAndNoKeyOrCloseBoxEndsTheDialog)
{
    zel::fakes::TestApplication();
    SlowRunner runner;
    setup::InstallSteps steps(runner, "/nonexistent-installer-folder", "English");
    CSetupDlg dialog(steps);

    bool checkedClose = false;
    // Answers the message box of the error step, once it shows, and checks on the way that
    // the dialog ignores Escape (reject) and the close box.
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!checkedClose && dialog.isVisible()) {
            dialog.reject();
            EXPECT_FALSE(dialog.close());
            EXPECT_TRUE(dialog.isVisible());
            checkedClose = true;
        }
        if (QWidget* box = QApplication::activeModalWidget(); box && box != &dialog) {
            box->close();
        }
    });
    poll.start();
    QEventLoop loop;
    int result = -1;
    QObject::connect(&dialog, &QDialog::finished, [&](int r) { result = r; loop.quit(); });
    QTimer::singleShot(20000, &loop, [&] { ADD_FAILURE() << "the steps did not end"; loop.quit(); });
    dialog.show();
    loop.exec();
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(checkedClose);
    EXPECT_EQ(steps.Message(), "English-amd64.deb not Found !!");
    EXPECT_GE(runner.runs.load(), 3);
}

}  // namespace
