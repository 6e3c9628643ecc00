// Help -> Manual: the program folder holds the manual of each language as a PDF, the command
// hands the user's one to the desktop, and a manual that cannot be opened is said. Each test
// runs in a process of its own.

#include <QFile>
#include <QUrl>

#include <gtest/gtest.h>

#include "control/custom/CommandIds.h"
#include "measure/main/MainFrame.h"
#include "tests/measure/StartupApplication.h"

namespace zel::test {
namespace {

using namespace control::command;

class ManualApplication : public TestApplication {
public:
    QString ManualPath() const { return _ManualPath(); }

    QString mPath;
    bool mOpens = true;
    std::vector<QUrl> mOpened;

protected:
    QString _ManualPath() const override { return mPath.isEmpty() ? TestApplication::_ManualPath() : mPath; }
    bool _OpenUrl(const QUrl& url) override
    {
        mOpened.push_back(url);
        return mOpens;
    }
};

TEST(GuiHelpManual, TheManualOfEachLanguageIsAPdfInTheProgramFolder)
{
    for (const char* name : {"vistrel_jp.pdf", "vistrel_en.pdf"}) {
        QFile pdf(QString::fromStdString((BuildProgramFolder() / "manual" / name).string()));
        ASSERT_TRUE(pdf.open(QIODevice::ReadOnly)) << name;
        EXPECT_EQ(pdf.read(5), "%PDF-") << name;
        // Text and pictures of several pages, not an empty document.
        EXPECT_GT(pdf.size(), 100000) << name;
    }
}

TEST(GuiHelpManual, TheCommandOpensTheManualOrSaysWhyItCannot)
{
    if (!OwnProcess())
        return;
    ManualApplication application;
    ASSERT_TRUE(application.InitInstance());
    const QString manual = application.ManualPath();
    EXPECT_TRUE(manual.endsWith("/manual/vistrel_jp.pdf") || manual.endsWith("/manual/vistrel_en.pdf")) << manual.toStdString();

    struct Case {
        const char* name;
        QString path;
        bool opens;
        bool opened;
        bool said;
    };
    const Case cases[] = {
        {"shown", manual, true, true, false},
        {"no viewer", manual, false, true, true},
        {"missing", manual + ".gone", true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        application.mPath = c.path;
        application.mOpens = c.opens;
        application.mOpened.clear();
        application.mMessages.clear();
        // As the Help menu sends it, through the frame's routing.
        ASSERT_TRUE(application.MainWindow()->OnCommand(kCmdHelpManual));
        ASSERT_EQ(application.mOpened.size(), c.opened ? 1u : 0u);
        if (c.opened) {
            EXPECT_EQ(application.mOpened.front(), QUrl::fromLocalFile(c.path));
        }
        EXPECT_EQ(application.mMessages, c.said ? std::vector<std::wstring>{L"マニュアルを開けません。"} : std::vector<std::wstring>{});
    }
    application.ExitInstance();
}

}  // namespace
}  // namespace zel::test
