// One QGuiApplication for the whole tool-library test binary: fonts, text layout and the
// clipboard need it. Without a display the offscreen platform is used.
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (QCoreApplication::instance()) return;
        if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
        mApp = std::make_unique<QGuiApplication>(mArgc, mArgv);
    }
    void TearDown() override { mApp.reset(); }

private:
    int mArgc = 1;
    char mName[16] = "ZelToolsTests";
    char* mArgv[2] = {mName, nullptr};
    std::unique_ptr<QGuiApplication> mApp;
};

[[maybe_unused]] ::testing::Environment* const gQt =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace
