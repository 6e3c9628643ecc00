// The folder the folder tree opens at: where the user left it while it can be read, else the
// user's pictures, else the home folder; never the file system's top.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "application/window/FolderTree.h"

namespace zel::test {
namespace {

TEST(FolderTreeStart, TheKeptFolderWhileReadableElseThePicturesElseHome)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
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
    qputenv("HOME", oldHome);
    qputenv("XDG_CONFIG_HOME", oldConfig);
}

}  // namespace
}  // namespace zel::test
