// The recent files in the running program: the Open button's menu shows them newest first,
// choosing one opens it as File Open does, and one that no longer exists is refused and
// leaves the list. Each test runs in a process of its own.

#include <QFile>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

#include <gtest/gtest.h>

#include "control/custom/QtText.h"
#include "control/custom/RibbonBar.h"
#include "control/custom/RibbonButton.h"
#include "measure/main/Document.h"
#include "measure/main/MainFrame.h"
#include "tests/measure/StartupApplication.h"

namespace zel::test {
namespace {

class GuiRecentFiles : public ProgramTest {
protected:
    QString Picture(const char* name)
    {
        const fs::path path = fs::path(qgetenv("HOME").toStdString()) / name;
        QImage image(32, 24, QImage::Format_RGB32);
        image.fill(qRgb(10, 200, 90));
        EXPECT_TRUE(image.save(QString::fromStdString(path.string()), "PNG"));
        return QString::fromStdString(path.string());
    }

    // The menu of the Open button as it shows: its section heading and its entries.
    QStringList Shown()
    {
        auto* open = mApplication->MainWindow()->Ribbon()->Find<control::custom::RibbonButton>(57601);
        EXPECT_NE(open, nullptr);
        QMenu* menu = open ? open->menu() : nullptr;
        EXPECT_NE(menu, nullptr);
        if (!menu)
            return {};
        emit menu->aboutToShow();
        QStringList texts;
        for (QAction* action : menu->actions())
            texts << action->text();
        return texts;
    }

    QAction* Entry(int index)
    {
        auto* open = mApplication->MainWindow()->Ribbon()->Find<control::custom::RibbonButton>(57601);
        return open->menu()->actions().value(index + 1);
    }

    void CloseAll()
    {
        mApplication->MainWindow()->MdiArea()->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(GuiRecentFiles, TheOpenMenuShowsTheFilesNewestFirstAndOpensTheChosenOne)
{
    if (!OwnProcess())
        return;
    ASSERT_TRUE(Start());
    EXPECT_EQ(Shown(), QStringList({control::Lookup(L"最近使ったファイル"), control::Lookup(L"(なし)")}));

    const QString first = Picture("first.png");
    const QString second = Picture("second.png");
    ASSERT_TRUE(mApplication->OpenDocumentFile(first));
    ASSERT_TRUE(mApplication->OpenDocumentFile(second));
    CloseAll();
    ASSERT_TRUE(mApplication->MainWindow()->Documents().empty());
    EXPECT_EQ(Shown(), QStringList({control::Lookup(L"最近使ったファイル"), "&1 second.png", "&2 first.png"}));

    // The older one, as a click on its entry chooses it.
    Entry(1)->trigger();
    ASSERT_EQ(mApplication->MainWindow()->Documents().size(), 1u);
    EXPECT_EQ(mApplication->MainWindow()->Documents().front()->Path(), first);
    EXPECT_EQ(mApplication->RecentFileList(), QStringList({first, second}));
    EXPECT_TRUE(mApplication->mMessages.empty());
}

TEST_F(GuiRecentFiles, AFileThatIsGoneIsRefusedAndLeavesTheList)
{
    if (!OwnProcess())
        return;
    ASSERT_TRUE(Start());
    const QString kept = Picture("kept.png");
    const QString gone = Picture("gone.png");
    ASSERT_TRUE(mApplication->OpenDocumentFile(kept));
    ASSERT_TRUE(mApplication->OpenDocumentFile(gone));
    CloseAll();
    ASSERT_TRUE(QFile::remove(gone));

    Shown();
    Entry(0)->trigger();
    EXPECT_TRUE(mApplication->MainWindow()->Documents().empty());
    EXPECT_EQ(mApplication->mMessages, std::vector<std::wstring>({L"ファイルが存在しません。"}));
    EXPECT_EQ(mApplication->RecentFileList(), QStringList({kept}));
    EXPECT_EQ(Shown(), QStringList({control::Lookup(L"最近使ったファイル"), "&1 kept.png"}));
}

}  // namespace
}  // namespace zel::test
