#pragma once

// Helpers of the start-up tests.
//
// The application object is the process's one Qt application, so a test that makes one runs
// in a process of its own: OwnProcess() starts this test binary again for the current test
// alone and reports the child's result; in that child it returns true and the test body
// runs. The child's home, settings and runtime folders are a fresh folder of the build, so no
// test touches a real home, a real profile or the lock of a running program.

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <stdlib.h>
#include <sys/stat.h>

#include "tests/fakes/TestApplication.h"
#include "tests/interface/environment_fixture.h"

namespace zel::test {

inline std::string CurrentTestName()
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string(info->test_suite_name()) + "." + info->name();
}

// A home of its own: Documents, .config and a private runtime folder.
struct World {
    // The homes sit in the build folder: the program's folder tree lists every folder on the
    // way to its home and looks up an icon for each file type it finds there, and the /tmp of
    // a shared machine holds hundreds of entries of every type.
    static fs::path Homes()
    {
        const fs::path homes = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "startup-homes";
        fs::create_directories(homes);
        return homes;
    }

    fs::path root;
    fs::path documents;
    fs::path runtime;

    // The home is a fresh folder below parent.
    explicit World(const fs::path& parent = Homes())
    {
        std::string pattern = (parent / "zel-startup-XXXXXX").string();
        root = ::mkdtemp(pattern.data());
        documents = root / "Documents";
        runtime = root / "run";
        fs::create_directories(documents);
        fs::create_directories(runtime);
        ::chmod(runtime.c_str(), 0700);
    }
    ~World()
    {
        std::error_code error;
        fs::remove_all(root, error);
    }
    fs::path Vistrel() const { return documents / "tervane" / "Vistrel"; }
    fs::path Log() const { return Vistrel() / "application.log"; }

    // The variables that put a process into this world. The test binaries' own leak
    // suppressions hold here too, also for the built program when a test starts it. Once a
    // picture plugin has run, the leak check's walk over thread-local storage crashes at exit
    // in a process whose Qt application is destroyed; thread-local storage is left out of the
    // walk, and the event loop's per-thread data it then misses is glib's (with the dynamic
    // loader's global scope, which it grows for the plugins and keeps).
    QProcessEnvironment Environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", QString::fromStdString(root.string()));
        environment.insert("XDG_CONFIG_HOME", QString::fromStdString((root / ".config").string()));
        environment.insert("XDG_DATA_HOME", QString::fromStdString((root / ".local/share").string()));
        environment.insert("XDG_CACHE_HOME", QString::fromStdString((root / ".cache").string()));
        environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.string()));
        environment.insert("XDG_DOCUMENTS_DIR", QString::fromStdString(documents.string()));
        fs::path suppressions = root / "lsan.supp";
        std::ofstream(suppressions) << fakes::LeakSuppressions();
        QString lsan = environment.value("LSAN_OPTIONS");
        environment.insert("LSAN_OPTIONS", (lsan.isEmpty() ? QString() : lsan + ":") + "use_tls=0:suppressions=" +
                                               QString::fromStdString(suppressions.string()));
        return environment;
    }
};

constexpr const char* kChildVariable = "ZEL_STARTUP_CHILD";

// True in the child that runs the current test; in the parent, runs that child in a world
// of its own (its variables changed by adjust, when given) and checks that it passed.
inline bool OwnProcess(const std::function<void(QProcessEnvironment&)>& adjust = {})
{
    const std::string name = CurrentTestName();
    if (qgetenv(kChildVariable).toStdString() == name)
        return true;
    World world;
    QProcess child;
    QProcessEnvironment environment = world.Environment();
    if (adjust)
        adjust(environment);
    environment.insert(kChildVariable, QString::fromStdString(name));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QString::fromStdString(fs::read_symlink("/proc/self/exe").string()),
                {QString::fromStdString("--gtest_filter=" + name)});
    EXPECT_TRUE(child.waitForStarted(10000));
    EXPECT_TRUE(child.waitForFinished(240000));
    const std::string output = child.readAll().toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output;
    EXPECT_EQ(child.exitCode(), 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
    return false;
}

}  // namespace zel::test
