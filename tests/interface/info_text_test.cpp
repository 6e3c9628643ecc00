// The texts the browsing nodes show come from the installed message file in the chosen
// language, so the tree and the file list read the same in English as in Japanese.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "interface/ILanguage.h"
#include "interface/info/IFileInfo.h"
#include "interface/info/LocalDriveInfo.h"
#include "interface/info/LocalRootInfo.h"
#include "interface/info/NetworkFolderInfo.h"
#include "interface/info/NetworkRootInfo.h"
#include "tests/interface/environment_fixture.h"

namespace zel::test {
namespace {

class InfoTexts : public EnvironmentWorld {
protected:
    // An environment on the installed message file with LANG `lang` (1 Japanese, 2 English).
    void StartIn(const char* lang)
    {
        // The user's copy of local.xml is made from the program's only when there is none.
        std::error_code error;
        fs::remove_all(mDocuments / "tervane", error);
        WriteFile(mProgram / "resource" / "message" / "message-Tervane.txt",
                  ReadFile(SourceRoot() / "program" / "resource" / "message" / "message-Tervane.txt"));
        WriteFile(mProgram / "ProgramData" / "local.xml",
                  std::string("<LOCAL><INITIALIZE><LANG>") + lang + "</LANG></INITIALIZE></LOCAL>");
        TestEnvironment* environment = static_cast<TestEnvironment*>(Start());
        auto* language = new ILanguage();
        environment->SetLanguage(language);
        language->Initialize();
    }

    // The type text of a listed node made from a listing record.
    static std::string ListedType(const wchar_t* record)
    {
        std::unique_ptr<IFileInfo> node(IFileInfo::Make());
        EXPECT_TRUE(node->Tokenize(record, L","));
        return Utf8(node->TypeString());
    }
};

TEST_F(InfoTexts, TypesAndRootNamesFollowTheChosenLanguage)
{
    struct Case {
        const char* lang;
        const char* folder;
        const char* jpg;
        const char* plain;  // a file without extension
        const char* drive;
        const char* server;
        const char* computer;
        const char* network;
    } cases[] = {
        {"1", "フォルダ", "JPGファイル", "ファイル", "ドライブ", "コンピューター", "コンピューター", "ネットワーク"},
        {"2", "Folder", "JPG file", "File", "Drive", "Computer", "Computer", "Network"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("LANG ") + c.lang);
        StartIn(c.lang);
        EXPECT_EQ(ListedType(L"1,sub,2024/05/01 10:20,0"), c.folder);
        EXPECT_EQ(ListedType(L"0,a.jpg,2024/05/01 10:20,10"), c.jpg);
        EXPECT_EQ(ListedType(L"0,README,2024/05/01 10:20,10"), c.plain);
        EXPECT_EQ(Utf8(LocalDriveInfo().TypeString()), c.drive);
        EXPECT_EQ(Utf8(NetworkFolderInfo().TypeString()), c.server);
        EXPECT_EQ(Utf8(LocalRootInfo().Name()), c.computer);
        EXPECT_EQ(Utf8(NetworkRootInfo().Name()), c.network);
        IEnvironment::Instance()->Terminate();
    }
}

}  // namespace
}  // namespace zel::test
