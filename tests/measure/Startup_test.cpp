// Start-up and shut-down of the program: the order of the services with their log lines,
// what a lock failure does, and the real program started twice.

#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>

#include "control/custom/CommandIds.h"
#include "control/custom/CommandTarget.h"
#include "control/custom/RibbonBar.h"
#include "control/custom/RibbonButton.h"
#include "interface/IApplication.h"
#include "interface/ICalibrationManager.h"
#include "interface/IEnvironment.h"
#include "interface/IFactory.h"
#include "interface/IMeasureSetting.h"
#include "measure/d3d10/direct3d.h"
#include "measure/main/MainFrame.h"
#include "tests/measure/StartupApplication.h"

namespace zel::test {
namespace {

using namespace control::command;

const std::vector<std::string> kStartLines = {
    "Calibration Initilize", "MeasureSetting Initilize", "Binarization Initilize",
    "ServerConnecter Initilize", "Application InitInstance"};
const std::vector<std::string> kExitLines = {
    "Application ExitInstance", "ServerConnector terminate", "Binarization terminate",
    "MeasureSetting terminate", "Calibration terminate", "Environment terminate"};

// The lines of the log that are the application's own, in their order.
std::vector<std::string> OwnLines(const fs::path& log)
{
    std::vector<std::string> own;
    for (const std::string& line : Lines(ReadFile(log))) {
        bool start = std::find(kStartLines.begin(), kStartLines.end(), line) != kStartLines.end();
        bool exit = std::find(kExitLines.begin(), kExitLines.end(), line) != kExitLines.end();
        if (start || exit)
            own.push_back(line);
    }
    return own;
}

fs::path DocumentLog()
{
    IEnvironment* environment = IEnvironment::Instance();
    return environment ? fs::path(tools::string::converter::Mbcs(environment->DocumentFolder().Safe())) / "application.log"
                       : fs::path();
}

TEST(GuiStartupSequence, ServicesComeUpInOrderAndEachGoesBeforeTheEnvironmentAndTheFactory)
{
    if (!OwnProcess())
        return;
    fs::path log;
    {
        TestApplication application;
        EXPECT_EQ(IApplication::Instance(), &application);
        ASSERT_TRUE(application.InitInstance());
        EXPECT_TRUE(application.OwnsInstance());
        ASSERT_NE(application.MainWindow(), nullptr);
        EXPECT_TRUE(application.MainWindow()->isVisible());
        EXPECT_NE(application.CalibrationManager(), nullptr);
        EXPECT_EQ(application.MeasureSetting(), IMeasureSetting::Instance());
        EXPECT_NE(application.ServerConnector(), nullptr);
        // The frame's commands end at the application: its own are on offer.
        for (const unsigned id : {57601u, 57664u, 530u}) {
            control::custom::CommandState state;
            EXPECT_TRUE(application.MainWindow()->OnUpdateCommand(id, state)) << id;
            EXPECT_TRUE(state.enabled) << id;
        }
        log = DocumentLog();
        EXPECT_EQ(OwnLines(log), kStartLines);
        // Whether the views may draw with OpenGL costs the driver's first context to find out:
        // it is asked once the window is up and the event loop turns, not in the first open.
        EXPECT_FALSE(d3d10::direct3d::Asked());
        QCoreApplication::processEvents();
        EXPECT_TRUE(d3d10::direct3d::Asked());

        // The services' own lines stand between the application's.
        std::vector<std::string> lines = Lines(ReadFile(log));
        auto at = [&](const std::string& text) { return std::find(lines.begin(), lines.end(), text) - lines.begin(); };
        EXPECT_LT(at("Calibration Initilize"), at("CalibrationManager Load data"));
        EXPECT_LT(at("CalibrationManager Load data"), at("MeasureSetting Initilize"));
        EXPECT_LT(at("ServerConnecter Initilize"), at("Connector CreateClientSocket"));
        EXPECT_LT(at("Connector CreateClientSocket"), at("Application InitInstance"));

        application.ExitInstance();
        EXPECT_FALSE(application.OwnsInstance());
        EXPECT_EQ(IEnvironment::Instance(), nullptr);
        EXPECT_EQ(IFactory::Instance(), nullptr);
        EXPECT_EQ(IMeasureSetting::Instance(), nullptr);
        EXPECT_EQ(application.ServerConnector(), nullptr);
    }
    std::vector<std::string> expected = kStartLines;
    expected.insert(expected.end(), kExitLines.begin(), kExitLines.end());
    EXPECT_EQ(OwnLines(log), expected);
    EXPECT_EQ(Lines(ReadFile(log)).back(), "Environment terminate");
    // Each service is deleted right after it ends, while what it may use still stands.
    EXPECT_EQ(Events(), (std::vector<std::string>{"connector deleted", "setting deleted", "manager deleted",
                                                  "factory deleted (without environment or factory)"}));
    // local.xml reached the disk.
    EXPECT_TRUE(fs::exists(log.parent_path() / "local.xml"));
}

// The ribbon's lens menu holds the catalogue as the calibration manager lays it out, and is
// laid out again when the catalogue changes.
void ExpectSameMenu(const control::custom::RibbonButton& menu, const std::vector<ICalibrationManager::LensMenuItem>& items)
{
    ASSERT_EQ(menu.SubItemCount(), static_cast<int>(items.size()));
    for (int i = 0; i < menu.SubItemCount(); ++i) {
        const control::custom::RibbonButton* item = menu.SubItem(i);
        EXPECT_EQ(item->Id(), items[i].command);
        EXPECT_EQ(item->Data(), items[i].command);
        EXPECT_EQ(item->Text().toStdWString(), std::wstring(items[i].name.Safe()));
        ExpectSameMenu(*item, items[i].items);
    }
}

TEST(GuiStartupSequence, TheLensMenuShowsTheCatalogue)
{
    if (!OwnProcess())
        return;
    TestApplication application;
    ASSERT_TRUE(application.InitInstance());
    ICalibrationManager* manager = application.CalibrationManager();
    ASSERT_NE(manager, nullptr);
    control::custom::RibbonBar* ribbon = application.MainWindow()->Ribbon();
    ASSERT_NE(ribbon, nullptr);
    auto* lens = ribbon->Find<control::custom::RibbonButton>(483, false);
    ASSERT_NE(lens, nullptr);
    ExpectSameMenu(*lens, manager->LensMenu());

    ASSERT_TRUE(manager->AddLens(L"Test lens", L"Test adapter", L"x100"));
    application.MainWindow()->OnCommand(kCmdRefillLensMenu);
    const auto menu = manager->LensMenu();
    ASSERT_FALSE(menu.empty());
    ExpectSameMenu(*lens, menu);
    application.ExitInstance();
}

TEST(GuiStartupSequence, ALockThatCannotBeTakenIsLoggedAndTheServicesStillEnd)
{
    if (!OwnProcess())
        return;
    fs::path log;
    {
        TestApplication application;
        application.mInstanceFolder = QStringLiteral("/proc/no-such-folder");
        ASSERT_TRUE(application.InitInstance());
        EXPECT_FALSE(application.OwnsInstance());
        log = DocumentLog();
        std::string text = ReadFile(log);
        EXPECT_NE(text.find("Application cannot take the single-instance lock /proc/no-such-folder/Measure.lock"),
                  std::string::npos)
            << text;
        application.ExitInstance();
    }
    std::vector<std::string> expected = kStartLines;
    expected.insert(expected.end(), kExitLines.begin(), kExitLines.end());
    EXPECT_EQ(OwnLines(log), expected);
}

TEST(GuiStartupSequence, ARunningInstancesLockEndsTheStartBeforeAnythingIsMade)
{
    if (!OwnProcess())
        return;
    TestApplication application;
    QLockFile running(measure::main::InstanceChannel::LockPath(application.mInstanceFolder));
    ASSERT_TRUE(running.tryLock(0));
    EXPECT_FALSE(application.InitInstance());
    EXPECT_FALSE(application.OwnsInstance());
    EXPECT_EQ(IFactory::Instance(), nullptr);
    EXPECT_EQ(IEnvironment::Instance(), nullptr);
    EXPECT_EQ(application.MainWindow(), nullptr);
    application.ExitInstance();
    EXPECT_TRUE(Events().empty());
    // The running instance keeps its lock.
    EXPECT_TRUE(running.isLocked());
    EXPECT_FALSE(fs::exists(fs::path(qgetenv("HOME").toStdString()) / "Documents" / "tervane"));
}

// ---- the real program, two processes

class GlStartupProgram : public ::testing::Test {
protected:
    // `drawing`: the program will show a picture. Its GL driver is unloaded as it ends, and the
    // leak check cannot name the driver's blocks then (the test binaries keep it loaded), so
    // that run is checked for every fault but leaks. Without a picture the program still asks
    // the display for OpenGL once, and on some processors the driver keeps a block of that
    // (its processor detection); the driver has no frame pointers, so only a full unwind
    // reaches the GLX library, still loaded, that the suppressions name.
    void Start(QProcess& program, const QStringList& arguments = {}, bool drawing = false)
    {
        QProcessEnvironment environment = mWorld.Environment();
        environment.insert("QT_QPA_PLATFORM", "xcb");
        if (drawing)
            environment.insert("LSAN_OPTIONS", environment.value("LSAN_OPTIONS") + ":detect_leaks=0");
        else
            environment.insert("LSAN_OPTIONS", environment.value("LSAN_OPTIONS") + ":fast_unwind_on_malloc=0");
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(QString::fromStdString((BuildProgramFolder() / "Measure").string()), arguments);
        ASSERT_TRUE(program.waitForStarted(10000));
    }

    // Waits until the log holds `line` (the start has come that far).
    bool WaitForLine(const std::string& line, int milliseconds = 60000)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < milliseconds) {
            std::vector<std::string> lines = Lines(ReadFile(mWorld.Log()));
            if (std::find(lines.begin(), lines.end(), line) != lines.end())
                return true;
            QThread::msleep(100);
        }
        return false;
    }

    // Ends the program the way the session does and checks that it ended cleanly.
    void Quit(QProcess& program)
    {
        ::kill(pid_t(program.processId()), SIGTERM);
        ASSERT_TRUE(program.waitForFinished(60000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
    }

    World mWorld;
};

TEST_F(GlStartupProgram, StartsWithItsWindowAndQuitsCleanlyWithTheWholeLog)
{
    QProcess program;
    Start(program);
    ASSERT_TRUE(WaitForLine("Application InitInstance"));
    QThread::msleep(500);
    EXPECT_EQ(program.state(), QProcess::Running);
    Quit(program);
    std::vector<std::string> expected = kStartLines;
    expected.insert(expected.end(), kExitLines.begin(), kExitLines.end());
    EXPECT_EQ(OwnLines(mWorld.Log()), expected);
    EXPECT_TRUE(fs::exists(mWorld.Vistrel() / "local.xml"));
    // The lock went with the program.
    EXPECT_FALSE(fs::exists(mWorld.runtime / "Measure.lock"));
}

TEST_F(GlStartupProgram, ASecondInstanceEndsAtOnceAndLeavesTheFirstsLogAlone)
{
    QProcess first;
    Start(first);
    ASSERT_TRUE(WaitForLine("Application InitInstance"));
    const std::string before = ReadFile(mWorld.Log());
    const auto stamp = fs::last_write_time(mWorld.Log());

    QProcess second;
    Start(second);
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(ReadFile(mWorld.Log()), before);
    EXPECT_EQ(fs::last_write_time(mWorld.Log()), stamp);
    EXPECT_EQ(first.state(), QProcess::Running);

    Quit(first);
    EXPECT_EQ(Lines(ReadFile(mWorld.Log())).back(), "Environment terminate");
}

TEST_F(GlStartupProgram, ASecondStartWithAFileHandsItToTheRunningProgram)
{
    QProcess first;
    Start(first, {}, true);
    ASSERT_TRUE(WaitForLine("Application InitInstance"));
    QImage image(32, 24, QImage::Format_RGB32);
    image.fill(qRgb(200, 40, 90));
    const QString picture = QString::fromStdString((mWorld.root / "handed over.png").string());
    ASSERT_TRUE(image.save(picture, "PNG"));

    // Named relative to the second start's own folder.
    QProcess second;
    second.setWorkingDirectory(QString::fromStdString(mWorld.root.string()));
    Start(second, {"handed over.png"});
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);

    // The running program opened it: it heads the recent files of the profile.
    const fs::path profile = mWorld.root / ".config" / "TERVANE" / "Measure.conf";
    QElapsedTimer timer;
    timer.start();
    while (ReadFile(profile).find("handed over.png") == std::string::npos && timer.elapsed() < 30000)
        QThread::msleep(100);
    EXPECT_NE(ReadFile(profile).find("File1=" + picture.toStdString()), std::string::npos) << ReadFile(profile);
    EXPECT_EQ(first.state(), QProcess::Running);
    Quit(first);
}

TEST_F(GlStartupProgram, TheFirstStartOpensThePicturesItIsStartedWith)
{
    QImage image(32, 24, QImage::Format_RGB32);
    image.fill(qRgb(40, 90, 200));
    const QString first = QString::fromStdString((mWorld.root / "first.png").string());
    const QString second = QString::fromStdString((mWorld.root / "second one.png").string());
    ASSERT_TRUE(image.save(first, "PNG") && image.save(second, "PNG"));

    // As a file manager's Open with starts it: the chosen files, here one relative to the
    // working folder.
    QProcess program;
    program.setWorkingDirectory(QString::fromStdString(mWorld.root.string()));
    Start(program, {"first.png", second}, true);
    ASSERT_TRUE(WaitForLine("Application InitInstance"));
    // Both opened, in their order: the later one heads the recent files of the profile.
    const fs::path profile = mWorld.root / ".config" / "TERVANE" / "Measure.conf";
    QElapsedTimer timer;
    timer.start();
    while (ReadFile(profile).find("second one.png") == std::string::npos && timer.elapsed() < 30000)
        QThread::msleep(100);
    const std::string recent = ReadFile(profile);
    EXPECT_NE(recent.find("File1=" + second.toStdString()), std::string::npos) << recent;
    EXPECT_NE(recent.find("File2=" + first.toStdString()), std::string::npos) << recent;
    Quit(program);
}

TEST_F(GlStartupProgram, ASecondStartWhoseFileNoRunningProgramTakesFails)
{
    // A lock held, and no one listening.
    QLockFile running(QString::fromStdString((mWorld.runtime / "Measure.lock").string()));
    ASSERT_TRUE(running.tryLock(0));
    QProcess second;
    Start(second, {QString::fromStdString((mWorld.root / "any.png").string())});
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 1);
}

}  // namespace
}  // namespace zel::test
