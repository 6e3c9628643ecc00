// Quitting when the settings cannot be written (a full disk): the user is told, since the
// settings of the run are lost. The test runs in a process of its own.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "tests/measure/StartupApplication.h"

namespace zel::test {
namespace {

std::string Text(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(GuiSettingsAtQuit, SettingsThatCannotBeWrittenAreToldToTheUser)
{
    if (!OwnProcess())
        return;
    TestApplication application;
    ASSERT_TRUE(application.InitInstance());
    const fs::path folder(tools::string::converter::Mbcs(IEnvironment::Instance()->DocumentFolder().Safe()));
    const fs::path local = folder / "local.xml";
    // A folder in the file's place: the save's rename is refused as a full disk refuses its
    // write, and the old file stays.
    fs::rename(local, folder / "kept.xml");
    fs::create_directories(local / "inside");
    application.mMessages.clear();
    application.ExitInstance();
    EXPECT_EQ(application.mMessages, std::vector<std::wstring>{L"設定を保存できません"});
    EXPECT_NE(Text(folder / "application.log").find("Environment::Terminate cannot save local.xml"), std::string::npos);
}

}  // namespace
}  // namespace zel::test
