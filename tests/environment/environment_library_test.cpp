#include "environment/Environment.h"

#include <gtest/gtest.h>

#include "interface/ILanguage.h"
#include "tests/interface/environment_fixture.h"

namespace zel::test {
namespace {

using ProgramEnvironment = PlacedEnvironment<zel::environment::Environment>;

class EnvironmentLibrary : public EnvironmentWorld {};

// Initialize opens local.xml before the language reads its choice from it; Terminate saves
// what was set and ends the singleton.
TEST_F(EnvironmentLibrary, StartsTheLanguageOnTheOpenSettingsAndEndsWithTheSave)
{
    WriteFile(mProgram / "ProgramData" / "local.xml",
              "<LOCAL><INITIALIZE><LANG>2</LANG></INITIALIZE><SERVER><PORT>5000</PORT></SERVER></LOCAL>");
    WriteFile(mProgram / "resource" / "message" / "message-Tervane.txt",
              "\xEF\xBB\xBF#,KEY,JPN,ENG\r\n,開く,開く,Open\r\n");

    auto* environment = new ProgramEnvironment(mDocuments, mProgram);
    environment->Initialize();
    EXPECT_EQ(environment, IEnvironment::Instance());
    ASSERT_NE(nullptr, environment->Language());
    EXPECT_EQ(ILanguage::ENG, environment->Language()->SelectLanguage());
    EXPECT_STREQ(L"Open", environment->Lookup(L"開く"));

    EXPECT_TRUE(environment->SetLocalXmlInt(L"LOCAL/SERVER/PORT", 6000));
    environment->Log(L"Environment terminate");
    environment->Terminate();
    EXPECT_EQ(nullptr, IEnvironment::Instance());
    EXPECT_NE(std::string::npos, ReadFile(Vistrel() / "local.xml").find("<PORT>6000</PORT>"));
    std::vector<std::string> log = Lines(ReadFile(Vistrel() / "application.log"));
    ASSERT_FALSE(log.empty());
    EXPECT_EQ("Environment terminate", log.back());
}

// A save of local.xml killed at the last run left its temporary file; the start removes it and
// reads the whole local.xml the save did not replace.
TEST_F(EnvironmentLibrary, StartRemovesWhatKilledSavesLeftBesideTheSettings)
{
    WriteFile(mProgram / "resource" / "message" / "message-Tervane.txt", "\xEF\xBB\xBF#,KEY,JPN,ENG\r\n");
    WriteFile(Vistrel() / "local.xml",
              "<LOCAL><INITIALIZE><LANG>2</LANG></INITIALIZE><SERVER><PORT>5000</PORT></SERVER></LOCAL>");
    WriteFile(Vistrel() / "local.xml.tmp-Q1w2E3", "<LOCAL><INITIALIZE><LA");
    WriteFile(Vistrel() / "tonecurve.csv.tmp-a9b8c7", "0,0\n");
    WriteFile(Vistrel() / "notes.txt", "the user's");

    auto* environment = new ProgramEnvironment(mDocuments, mProgram);
    environment->Initialize();
    EXPECT_FALSE(fs::exists(Vistrel() / "local.xml.tmp-Q1w2E3"));
    EXPECT_FALSE(fs::exists(Vistrel() / "tonecurve.csv.tmp-a9b8c7"));
    EXPECT_TRUE(fs::exists(Vistrel() / "notes.txt"));
    EXPECT_EQ(5000, environment->GetLocalXmlInt(L"LOCAL/SERVER/PORT"));
    environment->Terminate();
}

}  // namespace
}  // namespace zel::test
