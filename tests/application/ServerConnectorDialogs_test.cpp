/*
 * Drives the backup dialog against a scripted microscope on loopback, and the server address
 * dialog against local.xml, by clicking their buttons and reading what the user would get. A
 * backup test goes through Start, which picks both folders and clicks OK with the confirmation
 * already queued, then waits until Finished has put a result into mResults. After that it compares
 * the message boxes the answerer collected, the progress steps and the files on disk. The address
 * tests use no connection, only the settings.
 */
#include <QFileSystemModel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>

#include "application/server/Connector.h"
#include "application/window/dialog/Backup.h"
#include "application/window/dialog/ServerSetting.h"
#include "control/custom/FolderTree.h"
#include "control/custom/QtText.h"
#include "control/custom/ShellTree.h"
#include "control/window/Wait.h"
#include "interface/ITelegram.h"
#include "tests/application/ServerConnectorFixture.h"
#include "tools/thread/handoff.h"

namespace zel::test::server_connector_dialogs_test {
namespace {

using application::window::dialog::etc::Backup;
using application::window::dialog::etc::ServerSetting;

// Looks at direct children only and gives the first match. A null item gives null, so a missing
// device root ends in the caller's ASSERT_NE and not in a crash.
QTreeWidgetItem* Child(QTreeWidgetItem* item, const QString& text)
{
    for (int i = 0; item && i < item->childCount(); ++i)
        if (item->child(i)->text(0) == text)
            return item->child(i);
    return nullptr;
}

// Records the progress the backup posts to its dialog.
class ProgressRecorder : public QObject {
public:
    std::vector<std::pair<uintptr_t, intptr_t>> mSteps;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A filter sees the telegram's posted events before the dialog does.
        zel::tools::thread::Received();
        if (event->type() == BackupProgressEvent::EventType()) {
            auto* progress = static_cast<BackupProgressEvent*>(event);
            mSteps.emplace_back(progress->WParam(), progress->LParam());
        }
        // The base class returns false, so a recorded event still goes on to the dialog.
        return QObject::eventFilter(watched, event);
    }
};

// A backup dialog over the connector's telegram, connected to the scripted microscope that
// holds Public/a.jpg and Public/sub/b.jpg, backing up into a local folder of the test.
class GuiBackupThreads : public ConnectorWorld {
protected:
    void SetUp() override
    {
        ConnectorWorld::SetUp();
        mMicroscope->AddFile(L"Public/a.jpg", "AAA");
        mMicroscope->AddFile(L"Public/sub/b.jpg", "BB");
        mLocal = mRoot / "backup";
        fs::create_directories(mLocal);
        mConnector->Connect();
        ASSERT_TRUE(mConnector->IsConnect());
        mDialog = std::make_unique<Backup>(mConnector->Telegram(), nullptr);
        // The filter and the Finished handler are in place before the dialog is shown, so no step
        // or result can go by unrecorded.
        mDialog->installEventFilter(&mProgress);
        QObject::connect(mDialog.get(), &Backup::Finished, [this](int result) { mResults.push_back(result); });
        mDialog->show();
        // The tests look up folders below the root straight away, so SetUp must not end before the
        // device tree has one.
        ASSERT_TRUE(SpinUntil([&] { return mDialog->DeviceTree()->MicroscopeRoot() != nullptr; }, 5000));
    }
    void TearDown() override
    {
        // The dialog was built on the connector's telegram and reports to members of this fixture,
        // so it goes before the base class resets the connector and the microscope.
        mDialog.reset();
        ConnectorWorld::TearDown();
    }
    // Chooses the device folder and the local folder, and starts with OK confirmed.
    void Start(ModalAnswerer& answerer, const QString& device)
    {
        // A failed ASSERT in here leaves only Start; the calling test then fails at its own wait,
        // as no backup was started.
        QTreeWidgetItem* folder = Child(mDialog->DeviceTree()->MicroscopeRoot(), device);
        ASSERT_NE(nullptr, folder);
        mDialog->DeviceTree()->setCurrentItem(folder);
        // A click on a disabled button does nothing in Qt, so the selection must have enabled OK
        // before it is clicked.
        ASSERT_TRUE(SpinUntil([&] { return mDialog->OkButton()->isEnabled(); }, 3000));
        control::custom::ShellTree* local = mDialog->LocalTree();
        local->setCurrentIndex(local->Model()->index(QString::fromStdString(mLocal.string())));
        ASSERT_EQ(QString::fromStdString(mLocal.string()), local->SelectedFolder());
        // Queued before the click, because the click is what brings up the question.
        answerer.Then(ModalAnswerer::Accept);  // "start the backup?"
        mDialog->OkButton()->click();
    }

    fs::path mLocal;
    std::unique_ptr<Backup> mDialog;
    ProgressRecorder mProgress;
    // One entry for each Finished signal, so comparing with a vector of one value also proves that
    // the backup finished exactly once.
    std::vector<int> mResults;
};

TEST_F(GuiBackupThreads, OkIsOnlyForAFolderBelowTheDeviceRoot)
{
    EXPECT_EQ(mDialog->DeviceTree()->MicroscopeRoot(), mDialog->DeviceTree()->currentItem());
    EXPECT_FALSE(mDialog->OkButton()->isEnabled());
    QTreeWidgetItem* pub = Child(mDialog->DeviceTree()->MicroscopeRoot(), "Public");
    ASSERT_NE(nullptr, pub);
    mDialog->DeviceTree()->setCurrentItem(pub);
    ASSERT_TRUE(SpinUntil([&] { return mDialog->OkButton()->isEnabled(); }, 3000));
    // Going back to the root must disable OK again: the button follows the selection and does not
    // stay enabled once a folder was chosen.
    mDialog->DeviceTree()->setCurrentItem(mDialog->DeviceTree()->MicroscopeRoot());
    ASSERT_TRUE(SpinUntil([&] { return !mDialog->OkButton()->isEnabled(); }, 3000));
}

TEST_F(GuiBackupThreads, CopiesTheFolderWithProgressAndStaysOpen)
{
    ModalAnswerer answerer;
    Start(answerer, "Public");
    ASSERT_TRUE(SpinUntil([&] { return !mResults.empty(); }, 15000));
    EXPECT_EQ(std::vector<int>{ITelegram::eTrue}, mResults);
    EXPECT_EQ("AAA", ReadFile(mLocal / "Public/a.jpg"));
    EXPECT_EQ("BB", ReadFile(mLocal / "Public/sub/b.jpg"));
    // Exactly two boxes, the question and the result; a further one would fail here.
    ASSERT_EQ(2u, answerer.mMessages.size());
    EXPECT_EQ(control::Lookup(L"データバックアップを開始します。よろしいですか？"), answerer.mMessages[0]);
    EXPECT_EQ(control::Lookup(L"データバックアップが完了しました"), answerer.mMessages[1]);
    // The range first (the two entries at the top), then the entries handled so far.
    ASSERT_FALSE(mProgress.mSteps.empty());
    // Public holds a.jpg and sub, so the range is 2; b.jpg lies inside sub and adds nothing to it.
    EXPECT_EQ((std::pair<uintptr_t, intptr_t>{2, 0}), mProgress.mSteps.front());
    EXPECT_EQ((std::pair<uintptr_t, intptr_t>{0, 2}), mProgress.mSteps.back());
    // Idle again: the wait window is gone, the dialog enabled for a further backup.
    EXPECT_TRUE(SpinUntil([&] { return mDialog->WaitWindow() == nullptr; }, 2000));
    EXPECT_FALSE(mDialog->IsRunning());
    EXPECT_TRUE(mDialog->isEnabled());
    EXPECT_TRUE(mDialog->isVisible());
    EXPECT_EQ(L"Public/", std::wstring(mDialog->DeviceFolder().Safe()));
    // Nothing of the backup was taken for a download or a thumbnail.
    EXPECT_FALSE(fs::exists(DocumentFolder() / "temp/thumbnail/a.jpg"));
}

TEST_F(GuiBackupThreads, CancelOrALostConnectionEndsTheBackupWithItsMessage)
{
    struct Case {
        const char* name;
        bool cancel;  // else the device drops the connection
        int result;
        const wchar_t* message;
    };
    // Both cases run on the same dialog, so the second also shows that a cancelled backup can be
    // followed by another. The lost connection has to come last, since the loop does not connect
    // again.
    const Case cases[] = {
        {"cancel in the wait window", true, ITelegram::eInvalid, L"データバックアップをキャンセルしました"},
        {"connection lost", false, ITelegram::eFalse, L"データバックアップに失敗しました"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The result of the case before would otherwise end the wait for this one at once.
        mResults.clear();
        // The device stays busy: the backup waits, asking again every second.
        mMicroscope->mBusyStarts = 1000;
        // A new answerer for each case, so that its messages count from zero.
        ModalAnswerer answerer;
        Start(answerer, "Public");
        ASSERT_TRUE(SpinUntil([&] { return mDialog->WaitWindow() != nullptr && mDialog->WaitWindow()->isVisible(); }, 3000));
        EXPECT_FALSE(mDialog->isEnabled());
        if (c.cancel)
            mDialog->WaitWindow()->Button()->click();
        else
            mMicroscope->DropConnection();
        ASSERT_TRUE(SpinUntil([&] { return !mResults.empty(); }, 8000));
        EXPECT_EQ(std::vector<int>{c.result}, mResults);
        ASSERT_EQ(2u, answerer.mMessages.size());
        EXPECT_EQ(control::Lookup(c.message), answerer.mMessages[1]);
        // The device was busy throughout, so not even the first file may have been written.
        EXPECT_FALSE(fs::exists(mLocal / "Public/a.jpg"));
        EXPECT_TRUE(mDialog->isEnabled());
    }
}

// A file that comes after the backup stopped waiting for it is missing, and said to be: the
// result is a failure naming it, in the message and in the log, and it lands nowhere.
TEST_F(GuiBackupThreads, AFileThatComesTooLateIsNamedAsMissingAndLandsNowhere)
{
    // The cast gives null if the connector runs on another kind of telegram; the test then stops
    // before FileWait is called on it.
    auto* telegram = dynamic_cast<device::transceiver::tcpip::Telegram*>(mConnector->Telegram().get());
    ASSERT_NE(nullptr, telegram);
    telegram->FileWait(300);
    // The request as the microscope receives it has one backslash between the folder with its
    // slash and the file name. Only this request is answered late, so b.jpg still comes in time.
    mMicroscope->LateFile(L"GETBACKUP,Public/\\a.jpg");
    ModalAnswerer answerer;
    Start(answerer, "Public");
    ASSERT_TRUE(SpinUntil([&] { return !mResults.empty(); }, 15000));
    // One missing file is enough for a failure, although the rest of the folder was copied.
    EXPECT_EQ(std::vector<int>{ITelegram::eFalse}, mResults);
    ASSERT_EQ(2u, answerer.mMessages.size());
    EXPECT_EQ(control::Lookup(L"データバックアップに失敗しました") + "\n" + control::Lookup(L"コピーできなかったファイル:") +
                  "\nPublic/a.jpg",
              answerer.mMessages[1]);
    EXPECT_NE(std::string::npos, LogText().find("Backup missing Public/a.jpg"));
    EXPECT_EQ("BB", ReadFile(mLocal / "Public/sub/b.jpg"));
    // The late file came with the answer to the next request; it is in no folder.
    mConnector->Telegram()->UserAccess();
    // Gives events still queued the chance to write the file before its absence is checked.
    Pump(100);
    EXPECT_FALSE(fs::exists(mLocal / "Public/a.jpg"));
    EXPECT_FALSE(fs::exists(mLocal / "Public/sub/a.jpg"));
    EXPECT_FALSE(fs::exists(DocumentFolder() / "temp/thumbnail/a.jpg"));
}

TEST(BackupResult, EachResultHasItsMessage)
{
    EXPECT_STREQ(L"データバックアップが完了しました", Backup::ResultKey(0));
    EXPECT_STREQ(L"データバックアップに失敗しました", Backup::ResultKey(1));
    EXPECT_STREQ(L"データバックアップをキャンセルしました", Backup::ResultKey(2));
    // Values just outside 0 to 2, on either side, give null and no default text.
    EXPECT_EQ(nullptr, Backup::ResultKey(3));
    EXPECT_EQ(nullptr, Backup::ResultKey(-1));
}

TEST(ServerSettingParse, FourPartsOrTheLoopback)
{
    struct Case {
        const char* text;
        std::array<uint8_t, 4> address;
    };
    const Case cases[] = {
        {"192.168.1.20", {192, 168, 1, 20}},
        {"10.0.0", {127, 0, 0, 1}},
        {"1.2.3.4.5", {127, 0, 0, 1}},
        {"", {127, 0, 0, 1}},
        {"300.2.3.4", {44, 2, 3, 4}},  // each part cut to 8 bits
        {"a.b.c.d", {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.address, ServerSetting::Parse(c.text));
    }
}

class GuiServerSetting : public RestartableSettings {};

TEST_F(GuiServerSetting, OpensWithTheStoredAddressAndStoresTheEditedOne)
{
    // Stored before the dialog is made, because its fields are checked right after construction.
    Env().SetLocalXmlStr(L"LOCAL/SERVER/ADDRESS", L"10.1.2.3");
    ModalAnswerer answerer;
    ServerSetting dialog(nullptr);
    EXPECT_EQ((std::array<uint8_t, 4>{10, 1, 2, 3}), dialog.Address());
    dialog.Field(3)->setValue(250);
    dialog.OkButton()->click();
    EXPECT_EQ(QDialog::Accepted, dialog.result());
    EXPECT_EQ("10.1.2.250", Text(L"LOCAL/SERVER/ADDRESS"));
    // The test never sets the port; storing the address must leave it as it was.
    EXPECT_EQ("5000", Text(L"LOCAL/SERVER/PORT"));
    EXPECT_EQ(0, answerer.mModals);
}

TEST_F(GuiServerSetting, AnAddressThatCannotBeStoredSaysSoAndStaysOpen)
{
    // The order matters: the path is asked while the environment still lives, Terminate saves
    // local.xml and would overwrite a file written earlier, and Start then reads the new one.
    // Restart() leaves no room for the swap in between. The new file has a PORT but no ADDRESS
    // element, which is what makes storing the address fail.
    const fs::path settings = DocumentFolder() / "local.xml";
    IEnvironment::Instance()->Terminate();
    WriteFile(settings, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<LOCAL><SERVER><PORT>5000</PORT></SERVER></LOCAL>\n");
    Start();
    ModalAnswerer answerer;
    ServerSetting dialog(nullptr);
    dialog.show();
    // With no address in the file the dialog shows the loopback address.
    EXPECT_EQ((std::array<uint8_t, 4>{127, 0, 0, 1}), dialog.Address());
    dialog.OkButton()->click();
    ASSERT_TRUE(SpinUntil([&] { return answerer.mMessages.size() == 1; }, 3000));
    EXPECT_EQ(control::Lookup(L"アドレスを保存できません"), answerer.mMessages[0]);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_NE(QDialog::Accepted, dialog.result());
}

}  // namespace
}  // namespace zel::test::server_connector_dialogs_test
