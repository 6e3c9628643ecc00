#include <fstream>
#include <thread>

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

#include "application/server/Connector.h"
#include "interface/IFolderTree.h"
#include "application/window/dialog/Login.h"
#include "calibration/Manager.h"
#include "control/custom/FileList.h"
#include "control/custom/FolderTree.h"
#include "control/custom/QtText.h"
#include "interface/ITelegram.h"
#include "tests/application/ServerConnectorFixture.h"

namespace zel::test {
namespace {

using application::server::Connector;
using Kind = Connector::eFileKind;

std::vector<QString> Children(const QTreeWidgetItem* item)
{
    std::vector<QString> texts;
    for (int i = 0; item && i < item->childCount(); ++i)
        texts.push_back(item->child(i)->text(0));
    return texts;
}

// A calibration manager that records the files it is asked to import.
class RecordingManager : public calibration::Manager {
public:
    bool Import(const wchar_t* path) override
    {
        mImports.push_back(Utf8(path));
        return true;
    }
    std::vector<std::string> mImports;
};

// The folder-tree window as the connector sees it: the device tree and the posted events.
// It holds no shell tree: the file-system model's own thread is no part of these tests (its
// synchronisation is invisible to the thread checker); the windows are tested on their own.
class FolderWindow : public QWidget, public IFolderTree {
public:
    control::custom::FolderTree mTree;
    QWidget* QueryInterfaceWindow() override { return this; }
    void FontSize(int) override {}
    void AdjustLayout() override {}
    control::custom::FolderTree& TreeCtrl() override { return mTree; }
    control::custom::ShellTree& ShellTree() override
    {
        ADD_FAILURE() << "the connector never asks for the shell tree";
        std::abort();
    }
    void SetFileList(IFileList*) override {}
};

// The controls the connector serves, wired as the main frame wires them. The link runs on its
// workers, but the suite is not thread-checked: the receive thread hands its work to the GUI
// thread through Qt's event queue, whose lock the checker cannot see.
class GuiServerConnectorThreads : public ConnectorWorld {
protected:
    void SetUp() override
    {
        ConnectorWorld::SetUp();
        mFolders = std::make_unique<FolderWindow>();
        mFiles = std::make_unique<control::custom::FileList>();
        mConnector->Control(&mFolders->TreeCtrl(), mFiles.get());
        mConnector->FolderTree(mFolders.get());
        mFolders->installEventFilter(&mRecorder);
    }
    void TearDown() override
    {
        mConnector->Terminate();
        mConnector.reset();
        mFolders.reset();
        mFiles.reset();
        ConnectorWorld::TearDown();
    }
    bool WaitEvents(size_t count, int ms = 8000)
    {
        return SpinUntil([&] { return mRecorder.mEvents.size() >= count; }, ms);
    }
    using Events = std::vector<std::pair<bool, bool>>;

    std::unique_ptr<FolderWindow> mFolders;
    std::unique_ptr<control::custom::FileList> mFiles;
    ConnectionRecorder mRecorder;
};

TEST_F(GuiServerConnectorThreads, AccessFalseConnectsWithPublicOnlyAndNoLogin)
{
    ModalAnswerer answerer;
    mConnector->Connect();
    ASSERT_TRUE(WaitEvents(1));
    EXPECT_EQ(Events({{true, false}}), mRecorder.mEvents);
    EXPECT_EQ(0, answerer.mModals);
    EXPECT_TRUE(mConnector->IsConnect());
    EXPECT_EQ(std::vector<QString>{"Public"}, Children(mFolders->TreeCtrl().MicroscopeRoot()));
    const std::vector<std::wstring> sent = mMicroscope->Commands();
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(L"VERSION", sent[0]);
    EXPECT_EQ(L"USERACCESS", sent[1]);
    const std::string log = LogText();
    size_t at = 0;
    for (const char* line : {"Connector CreateClientSocket\n", "Connector CreateTelegram\n",
                             "Connector register receiver\n", "Connector register client\n"}) {
        at = log.find(line, at);
        EXPECT_NE(std::string::npos, at) << line;
    }
}

TEST_F(GuiServerConnectorThreads, RefusedLoginKeepsTheDialogAndTheRightOneAddsPrivate)
{
    mMicroscope->mUserAccess = L"TRUE";
    ModalAnswerer answerer;
    auto login = [](const char* password) {
        return [password](QWidget* modal) {
            auto* dialog = qobject_cast<application::window::dialog::etc::Login*>(modal);
            ASSERT_NE(nullptr, dialog);
            EXPECT_EQ(QLineEdit::Password, dialog->Password()->echoMode());
            dialog->User()->setText("user");
            dialog->Password()->setText(password);
            dialog->OkButton()->click();
        };
    };
    answerer.Then(login("wrong"));
    answerer.Then(ModalAnswerer::Accept);  // the refusal's message
    answerer.Then(login("secret"));
    mConnector->Connect();
    ASSERT_TRUE(WaitEvents(1));
    EXPECT_EQ(Events({{true, false}}), mRecorder.mEvents);
    ASSERT_EQ(1u, answerer.mMessages.size());
    EXPECT_EQ(control::Lookup(L"ユーザまたはパスワードが違います"), answerer.mMessages[0]);
    EXPECT_EQ((std::vector<QString>{"Private", "Public"}), Children(mFolders->TreeCtrl().MicroscopeRoot()));

    // The password reached the device and nothing else: not the log, not the settings.
    const std::vector<std::wstring> sent = mMicroscope->Commands();
    EXPECT_NE(sent.end(), std::find(sent.begin(), sent.end(), L"LOGIN,user,secret"));
    mConnector->Disconnect();
    ASSERT_TRUE(WaitEvents(2));
    Restart();
    const std::string settings = ReadFile(DocumentFolder() / "local.xml");
    const std::string log = LogText();
    for (const char* secret : {"secret", "wrong"}) {
        EXPECT_EQ(std::string::npos, settings.find(secret));
        EXPECT_EQ(std::string::npos, log.find(secret));
    }
}

TEST_F(GuiServerConnectorThreads, CancelledLoginClosesTheConnectionUnrequested)
{
    mMicroscope->mUserAccess = L"TRUE";
    ModalAnswerer answerer;
    answerer.Then([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    mConnector->Connect();
    ASSERT_TRUE(WaitEvents(1));
    EXPECT_EQ(Events({{false, false}}), mRecorder.mEvents);
    EXPECT_EQ(1, answerer.mModals);
    EXPECT_FALSE(mConnector->IsConnect());
    EXPECT_EQ(nullptr, mFolders->TreeCtrl().MicroscopeRoot());
}

TEST_F(GuiServerConnectorThreads, UserDisconnectIsRequestedAndADeviceDropIsNot)
{
    ModalAnswerer answerer;
    mConnector->Connect();
    ASSERT_TRUE(WaitEvents(1));
    mConnector->Disconnect();
    ASSERT_TRUE(WaitEvents(2));
    EXPECT_EQ((Events{{true, false}, {false, true}}), mRecorder.mEvents);
    EXPECT_FALSE(mConnector->IsConnect());
    EXPECT_EQ(nullptr, mFolders->TreeCtrl().MicroscopeRoot());

    mConnector->Connect();
    ASSERT_TRUE(WaitEvents(3));
    EXPECT_TRUE(mConnector->IsConnect());
    ASSERT_TRUE(SpinUntil([&] { return mMicroscope->Accepted() == 2; }, 5000));
    mMicroscope->DropConnection();
    ASSERT_TRUE(WaitEvents(4));
    EXPECT_EQ((std::pair<bool, bool>{false, false}), mRecorder.mEvents[3]);
    EXPECT_FALSE(mConnector->IsConnect());
    EXPECT_EQ(0, (*mFiles).Count());
    EXPECT_EQ(0, answerer.mModals);
}

TEST_F(GuiServerConnectorThreads, FailuresToConnectSaySo)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        size_t events;  // WM_APP+5 expected
    };
    const Case cases[] = {
        // Without the version every later listing could be split at the wrong separator.
        {"the version comes too late",
         [&] {
             mMicroscope->Late(L"VERSION");
             mConnector->Socket()->TimeOut(300);
         },
         1},
        {"nobody listens", [&] { Env().SetLocalXmlInt(L"LOCAL/SERVER/PORT", 1); }, 0},
        {"an address that is none", [&] { Env().SetLocalXmlStr(L"LOCAL/SERVER/ADDRESS", L"not an address"); }, 0},
        {"the access check is not answered",
         [&] {
             mMicroscope->Silence(L"USERACCESS");
             mConnector->Socket()->TimeOut(300);
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Env().SetLocalXmlStr(L"LOCAL/SERVER/ADDRESS", L"127.0.0.1");
        Env().SetLocalXmlInt(L"LOCAL/SERVER/PORT", mMicroscope->Port());
        mRecorder.mEvents.clear();
        c.arrange();
        ModalAnswerer answerer;
        mConnector->Connect();
        ASSERT_TRUE(SpinUntil([&] { return !answerer.mMessages.empty(); }, 5000));
        EXPECT_EQ(control::Lookup(L"接続に失敗しました"), answerer.mMessages[0]);
        if (c.events) {
            ASSERT_TRUE(WaitEvents(c.events));
        }
        Pump(100);
        EXPECT_EQ(c.events, mRecorder.mEvents.size());
        for (const auto& event : mRecorder.mEvents)
            EXPECT_EQ((std::pair<bool, bool>{false, false}), event);
        EXPECT_FALSE(mConnector->IsConnect());
        EXPECT_EQ(nullptr, mFolders->TreeCtrl().MicroscopeRoot());
    }
}

// Files nobody asked for are not stored; a file too large to take is refused with a message
// (the link then ends: its content cannot be skipped).
TEST_F(GuiServerConnectorThreads, UnaskedFilesAreDroppedAndOversizedOnesRefusedAloud)
{
    mMicroscope->AddFile(L"Public/big.jpg", std::string(4096, 'b'));
    ModalAnswerer answerer;
    mConnector->Connect();
    ASSERT_TRUE(WaitEvents(1));
    mMicroscope->SendFile(L"stray.jpg", "unasked");
    EXPECT_EQ(ITelegram::eFalse, mConnector->Telegram()->UserAccess());  // the stray file came first
    Pump(100);
    EXPECT_FALSE(fs::exists(DocumentFolder() / "temp/thumbnail/stray.jpg"));
    EXPECT_NE(std::string::npos, LogText().find("Connector dropped a file that no request asked for"));

    auto* client = dynamic_cast<device::transceiver::tcpip::Client*>(mConnector->Socket());
    ASSERT_NE(nullptr, client);
    client->MaxFileSize(1024);
    mConnector->Telegram()->Get(L"Public/big.jpg");
    ASSERT_TRUE(SpinUntil([&] { return !answerer.mMessages.empty(); }, 5000));
    EXPECT_EQ(control::Lookup(L"受信ファイルが大きすぎます") + "\nbig.jpg", answerer.mMessages[0]);
    ASSERT_TRUE(WaitEvents(2));
    EXPECT_FALSE(fs::exists(DocumentFolder() / "temp/thumbnail/big.jpg"));
}

// The device sends an answer a second time, as a message of its own, with the answer to the
// next request: the protocol does not say which is which, so that request is asked again,
// and the log tells of the link out of step.
TEST_F(GuiServerConnectorThreads, AnAnswerSentTwiceAnswersOnlyItsOwnRequestAndIsLogged)
{
    mMicroscope->Answer(L"CURRENT,Public/", L"FALSE");
    mMicroscope->Again(L"CURRENT,Public/");
    ModalAnswerer answerer;
    mConnector->Connect();
    ASSERT_TRUE(WaitEvents(1));
    EXPECT_EQ(std::string::npos, LogText().find("Device link out of step"));
    EXPECT_EQ(ITelegram::eFalse, mConnector->Telegram()->Current(L"Public/"));
    EXPECT_EQ(ITelegram::eTrue, mConnector->Telegram()->MakeFolder(L"Public/new/"));
    EXPECT_TRUE(mConnector->IsConnect());
    EXPECT_NE(std::string::npos, LogText().find("Device link out of step"));
}

TEST_F(GuiServerConnectorThreads, DeviceTextsAreShownOnTheGuiThreadWithoutHoldingTheLink)
{
    ModalAnswerer answerer;
    // The first box stays open a while: the link must go on answering meanwhile.
    answerer.Then([](QWidget* modal) { QTimer::singleShot(1500, modal, [modal] { ModalAnswerer::Accept(modal); }); });
    mConnector->Connect();
    ASSERT_TRUE(WaitEvents(1));
    mMicroscope->Server().Broadcast(L"BUSY");
    ASSERT_TRUE(SpinUntil([&] { return answerer.mMessages.size() == 1; }, 5000));
    EXPECT_EQ(control::Lookup(L"現在処理中です。"), answerer.mMessages[0]);
    // While the box is open a request still gets its answer through the receive thread.
    EXPECT_EQ(ITelegram::eFalse, mConnector->Telegram()->UserAccess());
    mMicroscope->Server().Broadcast(L"MAXCONNECTION");
    mMicroscope->Server().Broadcast(L"SOMETHING ELSE");
    ASSERT_TRUE(SpinUntil([&] { return answerer.mMessages.size() == 2; }, 5000));
    EXPECT_EQ(control::Lookup(L"接続数が最大に達しています。"), answerer.mMessages[1]);
    Pump(200);
    EXPECT_EQ(2u, answerer.mMessages.size());
}

// Files in a folder of the test's own, as the receive thread would find them.
class ReceivedFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/zel-received-XXXXXX";
        ASSERT_NE(nullptr, ::mkdtemp(pattern));
        mFolder = pattern;
        for (const char* name : {"a.JPG", "b.png", "c.tiff", "Store.CAL", "notes.txt", "noext"})
            WriteFile(mFolder / name, "x");
        fs::create_directories(mFolder / "folder.png");
    }
    void TearDown() override
    {
        std::error_code error;
        fs::remove_all(mFolder, error);
    }
    tools::string Path(const char* name) { return Wide((mFolder / name).string()); }
    fs::path mFolder;
};

TEST_F(ReceivedFiles, RoutingTable)
{
    struct Case {
        const char* name;
        bool download;
        bool calibration;
        Kind kind;
    };
    const Case cases[] = {
        {"a.JPG", true, false, Kind::eDownload},
        {"a.JPG", false, false, Kind::eThumbnail},
        {"b.png", false, true, Kind::eThumbnail},
        {"c.tiff", true, true, Kind::eDownload},
        {"Store.CAL", false, true, Kind::eCalibration},
        {"Store.CAL", false, false, Kind::eNone},  // not asked for
        {"Store.CAL", true, true, Kind::eCalibration},
        {"notes.txt", true, true, Kind::eNone},
        {"noext", true, true, Kind::eNone},
        {"folder.png", true, true, Kind::eNone},
        {"missing.jpg", true, true, Kind::eNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.download ? " download" : "") + (c.calibration ? " calibration" : ""));
        EXPECT_EQ(c.kind, Connector::Classify(Path(c.name).Safe(), c.download, c.calibration));
    }
}

TEST_F(GuiServerConnectorThreads, ReceivedFilesReachTheListAndTheCatalogueOnlyAsAskedFor)
{
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(Qt::green);
    const fs::path staged = mRoot / "b.png";
    picture.save(QString::fromStdString(staged.string()));
    mMicroscope->AddFile(L"Public/b.png", ReadFile(staged));
    mMicroscope->AddFile(L"Public/c.png", ReadFile(staged));
    ModalAnswerer answerer;
    mConnector->Connect();
    ASSERT_TRUE(WaitEvents(1));

    // A picture asked for by the list opens as a document.
    std::vector<QString> opened;
    QObject::connect(&(*mFiles), &control::custom::FileList::OpenDocument,
                     [&](const QString& path) { opened.push_back(path); });
    mConnector->Telegram()->Get(L"Public/c.png");
    ASSERT_TRUE(SpinUntil([&] { return opened.size() == 1; }, 5000));
    const QString path = opened[0];
    EXPECT_TRUE(path.endsWith("thumbnail/c.png")) << path.toStdString();
    EXPECT_EQ(path, control::ToQString(mConnector->DownloadPath()));

    // Thumbnails: the list asks for them when it shows the folder's pictures; each arrives
    // under the picture's name with ".jpg" and the row then shows it, without opening.
    QTreeWidgetItem* pub = mFolders->TreeCtrl().MicroscopeRoot()->child(0);
    mFolders->TreeCtrl().setCurrentItem(pub);
    control::custom::FileList& list = (*mFiles);
    ASSERT_TRUE(SpinUntil([&] { return list.Count() == 2; }, 5000));
    list.ReportMode(false);
    for (int row = 0; row < list.Count(); ++row)
        list.HasThumbnail(row);  // what painting the row asks
    ASSERT_TRUE(SpinUntil([&] { return fs::exists(DocumentFolder() / "temp/thumbnail/b.png.jpg"); }, 5000));
    ASSERT_TRUE(SpinUntil(
        [&] {
            for (int row = 0; row < list.Count(); ++row)
                if (!list.HasThumbnail(row))
                    return false;
            return true;
        },
        5000));
    Pump(200);
    EXPECT_EQ(1u, opened.size());

    // The calibration file is imported once, when asked for.
    RecordingManager manager;
    mConnector->GetCalibrationFile(&manager);
    ASSERT_TRUE(SpinUntil([&] { return manager.mImports.size() == 1; }, 5000));
    EXPECT_NE(std::string::npos, manager.mImports[0].find("thumbnail/CalibrationData.cal"));
    // The device sends another on its own: it stays where it landed.
    const tools::string cal = Wide(manager.mImports[0]);
    std::thread receive([&] { mConnector->OnReceiveFile(cal.Safe()); });
    receive.join();
    Pump(300);
    EXPECT_EQ(1u, manager.mImports.size());
    EXPECT_EQ(0, answerer.mModals);
}

}  // namespace
}  // namespace zel::test
