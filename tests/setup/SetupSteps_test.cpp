// The installer's steps, driven by a runner that records what would be started and answers
// as a scripted machine would.
#include "source/SETUP/InstallSteps.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <set>

namespace {

using setup::InstallSteps;

// Plays the machine for the steps and starts nothing. The answer depends on the program's name:
// dpkg-query reads the installed set, dpkg the architecture, and any other program, apt-get behind
// env or pkexec included, ends with aptExitCode. A test sets the fields before it runs the steps.
class FakeRunner final : public setup::ICommandRunner {
public:
    bool root = true;
    bool hasPkexec = true;
    // An empty value makes dpkg fail with exit code 2.
    std::string arch = "amd64";
    std::set<QString> installed;  // packages dpkg reports as installed
    int aptExitCode = 0;          // what every apt-get run ends with
    std::vector<QStringList> started;  // program + arguments of every run, in order

    setup::CommandResult Run(const QString& program, const QStringList& arguments) override
    {
        // Recorded before the answer is worked out, so failing runs are in the list too.
        started.push_back(QStringList{program} + arguments);
        setup::CommandResult r;
        if (program == "dpkg-query") {
            r.exitCode = 0;
            // The first two arguments are options; package names start at the third. One unknown
            // package turns the exit code to 1 while the known ones still get their line, so a
            // caller has to read the lines to learn which are missing.
            for (const QString& p : arguments.mid(2)) {
                if (installed.count(p)) {
                    r.output += (p + " ii \n").toUtf8();
                } else {
                    r.exitCode = 1;  // unknown to dpkg: no line
                }
            }
            return r;
        }
        if (program == "dpkg") {
            r.exitCode = arch.empty() ? 2 : 0;
            r.output = QByteArray::fromStdString(arch + "\n");
            return r;
        }
        r.exitCode = aptExitCode;
        return r;
    }
    QString FindProgram(const QString& name) const override
    {
        // An empty path means that the program was not found. Only pkexec can be missing here;
        // every other name is found under /usr/bin.
        if (name == "pkexec") {
            return hasPkexec ? "/usr/bin/pkexec" : QString();
        }
        return "/usr/bin/" + name;
    }
    bool IsAdministrator() const override { return root; }

    // The apt-get runs only, each as its argument vector after the environment setting.
    std::vector<QStringList> AptRuns() const
    {
        std::vector<QStringList> runs;
        for (const QStringList& s : started) {
            // apt-get is searched for because its position varies: index 2 behind env as root,
            // index 3 when pkexec comes first. The whole vector is kept, so tests count positions
            // from its first entry.
            const int at = s.indexOf("/usr/bin/apt-get");
            if (at >= 0) {
                runs.push_back(s);
            }
        }
        return runs;
    }
};

// Runs the installer's steps to their end as the dialog does; returns the steps taken.
std::vector<int> RunAll(InstallSteps& steps)
{
    std::vector<int> taken;
    int step = steps.FirstStep();
    // Each Run returns the number of the next step. The closing step, end or error, is added to
    // the list but not run, so a full success reads 1, 2, 3, 4 and a failure ends in 5.
    while (true) {
        taken.push_back(step);
        if (step == InstallSteps::kEnd || step == InstallSteps::kError) {
            return taken;
        }
        step = steps.Run(step);
    }
}

// A machine with everything installed and an empty installer folder.
struct Machine {
    // With all packages reported as installed, steps 1 and 2 have nothing to fetch. A test erases
    // the names it wants to be missing.
    Machine()
    {
        for (const QString& p : InstallSteps::OpenGlPackages() + InstallSteps::RuntimePackages()) {
            runner.installed.insert(p);
        }
    }
    // Puts a file of this name into the installer's folder. It holds just the first line of an
    // archive, which is enough because no real apt-get reads it. A failed ASSERT leaves this
    // function alone, not the calling test.
    void AddPackageFile(const QString& name)
    {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("!<arch>\n");
    }

    QTemporaryDir dir;
    FakeRunner runner;
};

// Inheriting from Machine gives every test a fresh folder and runner, which it can use by their
// plain names.
class SetupSteps : public ::testing::Test, public Machine {};

TEST_F(SetupSteps, WithEverythingPresentOnlyTheProgramPackageIsInstalled)
{
    AddPackageFile("Japanese-amd64.deb");
    InstallSteps steps(runner, dir.path(), "Japanese");
    EXPECT_EQ(RunAll(steps), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_TRUE(steps.Message().isEmpty());
    const auto apt = runner.AptRuns();
    // A single run shows that the steps for the driver and the runtime did not call apt-get at
    // all.
    ASSERT_EQ(apt.size(), 1u);
    // As root: env sets the front end, apt-get installs the file by its full path.
    EXPECT_EQ(apt[0], (QStringList{"/usr/bin/env", "DEBIAN_FRONTEND=noninteractive", "/usr/bin/apt-get",
                                   "install", "-y", "--no-install-recommends",
                                   QDir(dir.path()).canonicalPath() + "/Japanese-amd64.deb"}));
}

TEST_F(SetupSteps, MissingDriverAndRuntimeAreInstalledThroughPkexecWhenNotRoot)
{
    runner.root = false;
    runner.installed.erase("libgl1-mesa-dri");
    runner.installed.erase("libzip4");
    runner.installed.erase("fonts-noto-cjk");
    runner.arch = "arm64";
    AddPackageFile("English-arm64.deb");
    InstallSteps steps(runner, dir.path(), "English");
    EXPECT_EQ(RunAll(steps), (std::vector<int>{1, 2, 3, 4}));
    const auto apt = runner.AptRuns();
    // One run for each step: driver, runtime libraries, program package.
    ASSERT_EQ(apt.size(), 3u);
    for (const QStringList& run : apt) {
        EXPECT_EQ(run.mid(0, 4), (QStringList{"/usr/bin/pkexec", "/usr/bin/env", "DEBIAN_FRONTEND=noninteractive",
                                              "/usr/bin/apt-get"}));
    }
    // Seven entries come before the packages: pkexec, env, the setting, apt-get, install, -y and
    // --no-install-recommends.
    EXPECT_EQ(apt[0].mid(7), QStringList{"libgl1-mesa-dri"});
    // Missing runtime packages share one run, and packages already installed are not named in it.
    EXPECT_EQ(apt[1].mid(7), (QStringList{"libzip4", "fonts-noto-cjk"}));
    EXPECT_TRUE(apt[2].last().endsWith("/English-arm64.deb"));
}

TEST_F(SetupSteps, AFailingStepStopsTheSequenceWithItsMessage)
{
    // Each case changes a complete machine in one respect and lists the steps up to the closing 5.
    // An example: with libgl1 missing and apt-get ending in 100, step 1 fails, so the list is 1, 5
    // and the message carries the 100.
    struct Case {
        const char* what;
        std::function<void(Machine&)> arrange;
        std::vector<int> steps;
        QString message;
    };
    const std::vector<Case> cases = {
        {"driver install fails", [](Machine& t) { t.runner.installed.erase("libgl1"); t.runner.aptExitCode = 100; },
         {1, 5}, "OpenGL driver installation failed (exit code 100)"},
        {"runtime install refused by pkexec",
         [](Machine& t) { t.runner.root = false; t.runner.installed.erase("libqt6core6"); t.runner.aptExitCode = 126; },
         {1, 2, 5}, "runtime library installation failed (exit code 126)"},
        {"package missing", [](Machine&) {}, {1, 2, 3, 5}, "Japanese-amd64.deb not Found !!"},
        {"package install fails", [](Machine& t) { t.AddPackageFile("Japanese-amd64.deb"); t.runner.aptExitCode = 1; },
         {1, 2, 3, 5}, "Japanese-amd64.deb installation failed (exit code 1)"},
        {"architecture unknown", [](Machine& t) { t.runner.arch.clear(); }, {1, 2, 3, 5},
         "the machine's architecture is unknown"},
        {"neither root nor pkexec", [](Machine& t) { t.runner.root = false; t.runner.hasPkexec = false; }, {5},
         "管理者権限で実行してください。\n Please exec admin user."},
    };
    for (const Case& c : cases) {
        // A new machine for each case, since erased packages and recorded runs would otherwise
        // carry over to the next.
        Machine fixture;
        c.arrange(fixture);
        InstallSteps steps(fixture.runner, fixture.dir.path(), "Japanese");
        EXPECT_EQ(RunAll(steps), c.steps) << c.what;
        EXPECT_EQ(steps.Message(), c.message) << c.what;
    }
}

TEST_F(SetupSteps, OnlyAPackageInTheInstallersOwnFolderIsInstalled)
{
    // A link in the installer's folder that leads to a package elsewhere is not followed.
    QTemporaryDir elsewhere;
    // The target exists as a regular file, so the refusal cannot come from a dangling link.
    QFile f(elsewhere.filePath("Japanese-amd64.deb"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    ASSERT_TRUE(QFile::link(f.fileName(), dir.filePath("Japanese-amd64.deb")));
    InstallSteps steps(runner, dir.path(), "Japanese");
    EXPECT_EQ(RunAll(steps).back(), InstallSteps::kError);
    EXPECT_EQ(steps.Message(), "Japanese-amd64.deb not Found !!");
    EXPECT_TRUE(runner.AptRuns().empty());

    // A folder of that name is no package either.
    QTemporaryDir other;
    ASSERT_TRUE(QDir(other.path()).mkdir("English-amd64.deb"));
    InstallSteps folderSteps(runner, other.path(), "English");
    EXPECT_EQ(RunAll(folderSteps).back(), InstallSteps::kError);
}

// ViewOf is static and needs neither runner nor folder, hence a plain TEST.
TEST(SetupStepView, StepsShowTheirPositionAndBothLanguages)
{
    EXPECT_EQ(InstallSteps::ViewOf(1).progress, 10);
    EXPECT_EQ(InstallSteps::ViewOf(2).progress, 40);
    EXPECT_EQ(InstallSteps::ViewOf(3).progress, 60);
    EXPECT_TRUE(InstallSteps::ViewOf(3).hideDialog);
    EXPECT_FALSE(InstallSteps::ViewOf(2).hideDialog);
    EXPECT_EQ(InstallSteps::ViewOf(2).japanese, "ランタイムライブラリ インストール中");
    EXPECT_EQ(InstallSteps::ViewOf(3).english, "Installing Measure Application");
}

}  // namespace
