#pragma once

// What the main-frame tests share: the six docking windows as plain widgets that record what
// the frame asks of them, a factory that hands them out with real docking panes, a measure
// setting of plain fields, a server connector that records its calls, and a world with the
// installed settings and message file in a folder of the test's own, the language bundle of
// the build registered, and the frame made and loaded.

#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QResource>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "control/custom/FileList.h"
#include "control/custom/FolderTree.h"
#include "control/custom/ShellList.h"
#include "control/custom/ShellTree.h"
#include "interface/DockingPane.h"
#include "interface/IFileList.h"
#include "interface/IFolderTree.h"
#include "interface/ILanguage.h"
#include "interface/IMeasureSetting.h"
#include "interface/IProperties.h"
#include "interface/IServerConnector.h"
#include "interface/IUnit.h"
#include "interface/IZoomNavi.h"
#include "measure/main/MainFrame.h"
#include "tests/fakes/CallLog.h"
#include "tests/fakes/FakeApplication.h"
#include "tests/fakes/FakeFactory.h"
#include "tests/fakes/FakeMeasureSetting.h"
#include "tests/fakes/FakeOutputList.h"
#include "tests/fakes/TestApplication.h"
#include "tests/interface/environment_fixture.h"

namespace zel::test {

// A docking window: a widget that is the window itself and records its font sizes.
template <class Interface>
class FakeWindow : public QWidget, public Interface, public fakes::CallLog {
public:
    QWidget* QueryInterfaceWindow() override { return this; }
    void FontSize(int size) override { Record("FontSize(" + std::to_string(size) + ")"); }
};

class FakeFolderTree : public FakeWindow<IFolderTree> {
public:
    void AdjustLayout() override {}
    control::custom::FolderTree& TreeCtrl() override { return *mTree; }
    control::custom::ShellTree& ShellTree() override { return *mShell; }
    void SetFileList(IFileList* list) override { mFileList = list; }
    control::custom::FolderTree* mTree = new control::custom::FolderTree(this);
    control::custom::ShellTree* mShell = new control::custom::ShellTree(this);
    IFileList* mFileList = nullptr;
};

class FakeFileList : public FakeWindow<IFileList> {
public:
    void AdjustLayout() override {}
    control::custom::FileList& ListCtrl() override { return *mList; }
    control::custom::ShellList& ShellList() override { return *mShell; }
    control::custom::FileList* mList = new control::custom::FileList(this);
    control::custom::ShellList* mShell = new control::custom::ShellList(this);
};

class FakeListWindow : public QWidget, public fakes::FakeOutputList {
public:
    QWidget* QueryInterfaceWindow() override { return this; }
    void FontSize(int size) override { Record("FontSize(" + std::to_string(size) + ")"); }
};

class FakeProperties : public FakeWindow<IProperties> {
public:
    void AdjustLayout() override {}
    void Update(tools::container::array<IShape*>&) override { Record("Update(shapes)"); }
    void Update(ICameraView* view) override { Record(view ? "Update(view)" : "Update(null)"); }
    void Update() override { Record("Update"); }
    void ForceUpdate() override { Record("ForceUpdate"); }
    void UpdateFile(const wchar_t*, bool) override {}
};

class FakeZoomNavi : public FakeWindow<IZoomNavi> {
public:
    void Update() override { Record("Update"); }
};

// Hands out a fresh docking pane for every request; the windows come from the fields.
class PaneFactory : public fakes::FakeFactory {
public:
    IDockingPane* CreateDockingPane() override
    {
        Record("CreateDockingPane");
        return mNoPanes ? nullptr : new DockingPane();
    }
    bool mNoPanes = false;
};

class FakeConnector : public IServerConnector, public fakes::CallLog {
public:
    void Initialize() override {}
    void Terminate() override {}
    void Control(control::custom::ShellTree*, control::custom::ShellList*) override { Record("Control(shell)"); }
    void Control(control::custom::FolderTree*, control::custom::FileList*) override { Record("Control(device)"); }
    void FolderTree(IFolderTree*) override { Record("FolderTree"); }
    void Connect() override { Record("Connect"); mConnected = true; }
    void Disconnect() override { Record("Disconnect"); mConnected = false; }
    bool IsConnect() const override { return mConnected; }
    void Setting() override { Record("Setting"); }
    void Capture() override { Record("Capture"); }
    void Backup() override { Record("Backup"); }
    void GetCalibrationFile(ICalibrationManager*) override {}
    bool mConnected = false;
};

// The measure setting with the program's defaults for what the frame shows.
class FakeSetting : public fakes::FakeMeasureSetting {
public:
    FakeSetting()
    {
        mLabelDisp = 1;
        mDecimal = 2;
        mUnit = IUnit::um;
        mEdgeDistance = 10;
        mEdgeThreshold = 30;
        mAutoAreaGradation = 128;
        mAutoWidthGradataion = 128;
    }
};

// The frame in its world. The settings and the language are chosen before the frame is made
// (Make), so that a test can change local.xml first.
class FrameWorld : public ::testing::Test {
protected:
    void SetUp() override
    {
        fakes::TestApplication();
        ASSERT_TRUE(mRoot.isValid());
        mLanguage = nullptr;
        mBundle.clear();
        // The frame's profile (layout, look) goes to the test's folder, never to a real home.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, mRoot.path() + "/config");
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, mRoot.path() + "/config");
        mEnvironment = new TestEnvironment(fs::path(mRoot.path().toStdString()) / "Documents", SourceRoot() / "program");
        mEnvironment->Initialize();
        mUnits = new IUnit();
        mApplication = new fakes::FakeApplication();
        mApplication->mServerConnector = &mConnector;
        mApplication->mMeasureSetting = &mSetting;
        mFactory = new PaneFactory();
    }

    void TearDown() override
    {
        delete mFrame;
        mFrame = nullptr;
        mFactory->Terminate();
        mApplication->Terminate();
        mUnits->Terminate();
        if (mLanguage)
            mLanguage->Terminate();
        if (!mBundle.isEmpty())
            QResource::unregisterResource(mBundle);
        mBundle.clear();
        IEnvironment::Instance()->Terminate();
    }

    // 1 Japanese, 2 English: the message table and the bundle of that language.
    void Language(int lang)
    {
        Env().SetLocalXmlInt(L"LOCAL/INITIALIZE/LANG", lang);
        mBundle = QString::fromStdString((BuildProgramFolder() / (lang == 1 ? "Measure.Jpn.rcc" : "Measure.Eng.rcc")).string());
        ASSERT_TRUE(QResource::registerResource(mBundle)) << mBundle.toStdString();
        mLanguage = new ILanguage();
        mEnvironment->SetLanguage(mLanguage);
        mLanguage->Initialize();
    }

    // Makes and loads the frame with a fresh set of docking windows.
    bool Make()
    {
        if (!mLanguage)
            Language(1);
        mFactory->mFolderTree = mFolderTree = new FakeFolderTree();
        mFactory->mFileList = mFileList = new FakeFileList();
        mFactory->mMeasureList = mMeasureList = new FakeListWindow();
        mFactory->mStatisticsList = mStatisticsList = new FakeListWindow();
        mFactory->mProperties = mProperties = new FakeProperties();
        mFactory->mZoomNavi = mZoomNavi = new FakeZoomNavi();
        mFrame = new measure::main::MainFrame();
        mFrame->resize(1280, 900);
        return mFrame->LoadFrame();
    }

    // Destroys the frame, as the program's end does (its settings are written).
    void Close()
    {
        delete mFrame;
        mFrame = nullptr;
    }

    IEnvironment& Env() { return *IEnvironment::Instance(); }
    std::string Local(const wchar_t* key) { return Utf8(Env().GetLocalXmlStr(key).Safe()); }
    static QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

    QTemporaryDir mRoot;
    TestEnvironment* mEnvironment = nullptr;
    ILanguage* mLanguage = nullptr;
    QString mBundle;
    IUnit* mUnits = nullptr;
    fakes::FakeApplication* mApplication = nullptr;
    PaneFactory* mFactory = nullptr;
    FakeConnector mConnector;
    FakeSetting mSetting;
    measure::main::MainFrame* mFrame = nullptr;
    FakeFolderTree* mFolderTree = nullptr;
    FakeFileList* mFileList = nullptr;
    FakeListWindow* mMeasureList = nullptr;
    FakeListWindow* mStatisticsList = nullptr;
    FakeProperties* mProperties = nullptr;
    FakeZoomNavi* mZoomNavi = nullptr;
};

}  // namespace zel::test
