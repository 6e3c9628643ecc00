// The folder the folder tree opens at: where the user left it while it can be read, else the
// user's pictures, else the home folder; never the file system's top. Home and Pictures are
// one click away.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include "application/window/FileList.h"
#include "application/window/FolderTree.h"
#include "control/custom/ShellList.h"
#include "control/custom/ShellTree.h"
#include "tests/application/ServerConnectorFixture.h"

namespace zel::test {
namespace {

// The user's home and settings folder moved to `path` for one scope, put back at its end
// (also when an assertion ends the test early).
class HomeAt {
public:
    explicit HomeAt(const QString& path) : mHome(qgetenv("HOME")), mConfig(qgetenv("XDG_CONFIG_HOME"))
    {
        qputenv("HOME", path.toUtf8());
        qputenv("XDG_CONFIG_HOME", (path + "/.config").toUtf8());
    }
    HomeAt(const HomeAt&) = delete;
    HomeAt& operator=(const HomeAt&) = delete;
    ~HomeAt()
    {
        qputenv("HOME", mHome);
        qputenv("XDG_CONFIG_HOME", mConfig);
    }

private:
    QByteArray mHome;
    QByteArray mConfig;
};

TEST(FolderTreeStart, TheKeptFolderWhileReadableElseThePicturesElseHome)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const HomeAt homeAt(home.path());
    const QString root = QDir::cleanPath(home.path()).mid(1);
    using application::window::FolderTree;
    // No pictures folder yet: home.
    EXPECT_EQ(root, FolderTree::StartFolder(QString()));
    ASSERT_TRUE(QDir(home.path()).mkpath("Pictures"));
    ASSERT_TRUE(QDir(home.path()).mkpath("work"));
    ASSERT_TRUE(QDir(home.path()).mkpath("locked"));
    QFile::setPermissions(home.path() + "/locked", QFileDevice::Permissions());
    EXPECT_EQ(root + "/Pictures", FolderTree::StartFolder(QString()));
    EXPECT_EQ(root + "/work", FolderTree::StartFolder(root + "/work"));
    EXPECT_EQ(root + "/Pictures", FolderTree::StartFolder(root + "/gone"));
    if (!QFileInfo(home.path() + "/locked").isReadable()) {  // root reads everything
        EXPECT_EQ(root + "/Pictures", FolderTree::StartFolder(root + "/locked"));
    }
    QFile::setPermissions(home.path() + "/locked", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

class GuiFolderTreePlaces : public RestartableSettings {};

TEST_F(GuiFolderTreePlaces, HomeAndPicturesAreOneClickAwayFromAnyFolder)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const HomeAt homeAt(home.path());
    ASSERT_TRUE(QDir(home.path()).mkpath("Pictures"));
    ASSERT_TRUE(QDir(home.path()).mkpath("deep/down/below"));
    const QString home_ = QDir::cleanPath(home.path());
    {
        application::window::FileList files;
        application::window::FolderTree window;
        window.SetFileList(&files);
        window.resize(300, 400);
        window.show();
        ASSERT_NE(window.HomeButton(), nullptr);
        ASSERT_NE(window.PicturesButton(), nullptr);
        EXPECT_TRUE(window.HomeButton()->isVisible());
        EXPECT_FALSE(window.HomeButton()->text().isEmpty());

        struct Step {
            QToolButton* button;
            QString folder;
        };
        for (const Step& step : {Step{window.HomeButton(), home_}, Step{window.PicturesButton(), home_ + "/Pictures"},
                                 Step{window.HomeButton(), home_}}) {
            SCOPED_TRACE(step.folder.toStdString());
            window.ShellTree().SetPath((home_ + "/deep/down/below").mid(1).toStdWString().c_str());
            ASSERT_EQ(window.ShellTree().SelectedFolder(), home_ + "/deep/down/below");
            step.button->click();
            EXPECT_EQ(window.ShellTree().SelectedFolder(), step.folder);
        }

        // The microscope's tree has no such places.
        window.OnConnect5169(true, false);
        EXPECT_FALSE(window.HomeButton()->isVisible());
        window.OnConnect5169(false, true);
        EXPECT_TRUE(window.HomeButton()->isVisible());

        // A Pictures folder that is gone leaves the tree where it is.
        ASSERT_TRUE(QDir(home.path() + "/Pictures").removeRecursively());
        window.ShellTree().SetPath((home_ + "/deep").mid(1).toStdWString().c_str());
        EXPECT_FALSE(window.GoTo(QStandardPaths::PicturesLocation));
        EXPECT_EQ(window.ShellTree().SelectedFolder(), home_ + "/deep");
    }
}

}  // namespace
}  // namespace zel::test
