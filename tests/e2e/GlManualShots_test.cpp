// The screenshots of the user manual, taken from the running program on the X server. Not a
// test: it runs only when asked for (scripts/make-manual-shots), with ZEL_MANUAL_SHOTS naming
// the folder the pictures go to and ZEL_MANUAL_LANG the language (1 Japanese, 2 English).
// Phase 1 sets the language, phase 2 starts in it and walks through the manual's chapters.

#include "control/custom/CommandIds.h"
#include "application/window/dialog/calibration/Base.h"
#include "application/window/dialog/calibration/PasswordInput.h"
#include "application/window/dialog/imaging/TabParent.h"
#include "tests/e2e/E2eProgram.h"

namespace zel::test::e2e {
namespace {

using namespace zel::control::command;

// The window as the manual shows it, saved under its name in the manual's folder.
void Keep(const std::string& name, QWidget* window)
{
    const QImage picture = Shot(name, window);
    const QString folder = qEnvironmentVariable("ZEL_MANUAL_SHOTS");
    ASSERT_FALSE(picture.isNull()) << name;
    ASSERT_TRUE(picture.save(folder + "/" + QString::fromStdString(name) + ".png")) << name;
}

// The dialog that comes up is kept as a picture, then cancelled.
ModalAnswers::Answer KeepAndCancel(const std::string& name)
{
    return [name](QWidget* top) {
        auto* dialog = qobject_cast<QDialog*>(top);
        if (!dialog || qobject_cast<QMessageBox*>(top) || !dialog->isVisible())
            return false;
        QTest::qWait(300);
        Keep(name, dialog);
        QTimer::singleShot(0, dialog, [dialog] { dialog->reject(); });
        return true;
    };
}

TEST(GlManualShots, DISABLED_TheChaptersOfTheManual)
{
    if (RanAsParent(2))
        return;
    const int language = qEnvironmentVariableIntValue("ZEL_MANUAL_LANG");
    ASSERT_TRUE(language == 1 || language == 2) << "ZEL_MANUAL_LANG is 1 or 2";
    ASSERT_FALSE(qEnvironmentVariable("ZEL_MANUAL_SHOTS").isEmpty());
    Program program;
    ASSERT_TRUE(program.Started());
    if (Phase() == 1) {
        ASSERT_TRUE(IEnvironment::Instance()->SetLocalXmlInt(L"LOCAL/INITIALIZE/LANG", language));
        program.Quit();
        return;
    }
    MainFrame* frame = program.Frame();
    frame->showNormal();
    frame->setGeometry(0, 0, 1280, 800);
    QTest::qWait(500);
    Keep("start", frame);

    const fs::path pictures = PicturesFolder();
    program.Browse(pictures);
    ICameraView* camera = program.OpenShown(pictures / "calibrated.jpg");
    ASSERT_NE(camera, nullptr);
    Keep("open", frame);

    // A length, a circle and an angle, with their rows in the lists.
    program.ClickRibbon(kCmdMeasureLength);
    Hand(camera).Clicks({{100, 300}, {500, 300}});
    program.ClickRibbon(kCmdMeasureCircle);
    Hand(camera).Clicks({{560, 200}, {660, 100}, {760, 200}});
    program.ClickRibbon(kCmdMeasureAngle);
    Hand(camera).Clicks({{150, 550}, {300, 450}, {450, 550}});
    program.Application().ResetMode();
    Keep("measure", frame);

    {
        ModalAnswers answers;
        answers.Then([](QWidget* top) {
            auto* dialog = qobject_cast<application::window::dialog::calibration::PasswordInput*>(top);
            QPushButton* ok = dialog ? dialog->findChild<QPushButton*>("1") : nullptr;
            if (!ok)
                return false;
            ModalAnswers::ClickLater(ok);
            return true;
        });
        program.ClickRibbon(kCmdCalibration);
        application::window::dialog::calibration::Base* calibration = nullptr;
        ASSERT_TRUE(WaitFor([&] { return (calibration = Shown<application::window::dialog::calibration::Base>()) != nullptr; }));
        QTest::qWait(300);
        Keep("calibration", calibration);
        calibration->reject();
        ASSERT_TRUE(WaitFor([&] { return !Shown<application::window::dialog::calibration::Base>(); }));
    }

    // The overlays and a comment on the same picture.
    for (unsigned overlay : {kCmdShowGrid, kCmdShowScale, kCmdShowCalibrationInfo})
        program.ClickRibbon(overlay);
    program.ClickRibbon(kCmdCommentRectangle);
    Hand(camera).Drag({520, 380}, {740, 520});
    program.Application().ResetMode();
    Keep("overlay", frame);

    {
        ModalAnswers answers;
        answers.Then(KeepAndCancel("adjust"));
        program.ClickRibbon(kCmdAdjustment);
        ASSERT_TRUE(WaitFor([&] { return answers.Done() && !QApplication::activeModalWidget(); }));
    }
    {
        ModalAnswers answers;
        answers.Then(KeepAndCancel("report"));
        program.ClickRibbon(kCmdReport);
        ASSERT_TRUE(WaitFor([&] { return answers.Done() && !QApplication::activeModalWidget(); }));
    }
    {
        ModalAnswers answers;
        answers.Then(KeepAndCancel("server"));
        program.ClickRibbon(kCmdServerSetting);
        ASSERT_TRUE(WaitFor([&] { return answers.Done() && !QApplication::activeModalWidget(); }));
    }

    // The automatic count's dialog beside the particles.
    ICameraView* particles = program.OpenShown(pictures / "particles.png");
    ASSERT_NE(particles, nullptr);
    program.ClickRibbon(kCmdMeasureAutoCount);
    ASSERT_TRUE(WaitFor([&] { return Shown<application::window::dialog::imaging::TabParent>() != nullptr; }));
    QTest::qWait(500);
    Keep("count", frame);
    program.Application().ResetMode();

    // The settings of the window, on their ribbon tab.
    program.Offered(kCmdShowFolderTree);
    QTest::qWait(300);
    Keep("settings", frame);
    program.Quit();
}

}  // namespace
}  // namespace zel::test::e2e
