/*
 * Exercises Telegram over a loopback connection: a Client connects to a scripted microscope, a
 * test calls a request, then checks both the returned result and the commands the microscope
 * recorded. Answers are normally scripted before the request, because the request blocks its
 * caller until an answer comes or its time runs out. Files and notices arrive on the client's
 * receive worker, so tests wait for them, or use a further request as a marker that everything
 * sent earlier has come in. Backups run on a worker thread through RunBackup, which leaves the
 * test's own thread free to cancel them. The device's state is the shared part: the separator
 * learned from VERSION decides how later commands are written.
 */
#include "device/transceiver/tcpip/Telegram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "device/transceiver/tcpip/Client.h"
#include "interface/info/I5169FileInfo.h"
#include "tests/device/loopback.h"
#include "tests/fakes/ScriptedMicroscope.h"
#include "tools/thread/manager.h"

namespace {

using zel::ITelegram;
using zel::device::transceiver::tcpip::Client;
using zel::device::transceiver::tcpip::Telegram;
using zel::fakes::ScriptedMicroscope;
using namespace zel::device::test;
using Clock = std::chrono::steady_clock;

// A telegram on a client connected to a scripted microscope. The receiver stores files in
// the backup folder during a backup, as the server connector does.
class Device : public TelegramRecorder {
public:
    // Sets up everything except the connection, so that a test can script answers and add files
    // before it calls Connect. The default version 100 keeps the comma as separator; timeOut is
    // how long, in milliseconds, a request waits for its answer, and tests that let one run out
    // pass a small value.
    explicit Device(int version = 100, int timeOut = 2000) : microscope(version)
    {
        EXPECT_TRUE(microscope.Start());
        mTelegram = &telegram;
        client.Receiver(this);
        client.TimeOut(timeOut);
        telegram.Socket(&client);
    }
    // Closes in the destructor's body, while the members and the CurrentFolder override that the
    // receive worker uses still exist.
    ~Device() override { client.Close(); }

    bool Connect() { return client.Open(L"127.0.0.1", microscope.Port()); }
    zel::tools::string CurrentFolder() override
    {
        return telegram.IsBackup() ? telegram.BackupFolder() : Recorder::CurrentFolder();
    }
    // Works on one copy of the command list, so that the empty check and back() see the same state
    // even if the microscope records another command in between. With nothing sent the result is
    // an empty text.
    std::wstring Last() const
    {
        const auto sent = microscope.Commands();
        return sent.empty() ? L"" : sent.back();
    }

    // Members are destroyed in reverse order, so the microscope, declared first, outlives both the
    // client connected to it and the telegram.
    ScriptedMicroscope microscope;
    Telegram telegram;
    Client client;  // goes first: its receive worker calls CurrentFolder, which reads the telegram
};

// Reads in binary mode, so the bytes are compared unchanged. A file that cannot be opened gives an
// empty string, so comparing with a text that is not empty also fails when the file is missing.
std::string Read(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(TelegramThreads, LoginFieldsAreCommaSeparatedUntilVersion101)
{
    struct Case {
        int version;
        const wchar_t* separator;
    } cases[] = {{100, L","}, {101, L"\t"}};
    for (const Case& c : cases) {
        Device device(c.version);
        ASSERT_TRUE(device.Connect());
        EXPECT_EQ(device.telegram.Login(L"user", L"secret"), ITelegram::eTrue);
        // The comma is expected for version 101 too: the telegram starts with it and learns the
        // device's version only from the VERSION request below.
        EXPECT_EQ(device.Last(), L"LOGIN,user,secret");
        EXPECT_EQ(device.telegram.Version(), ITelegram::eTrue);
        EXPECT_EQ(device.telegram.Login(L"user", L"wrong"), ITelegram::eFalse);
        // For version 100 this is still "LOGIN,user,wrong"; for 101 the answer to VERSION has
        // switched the separator, and the same call now sends the three fields with TABs between
        // them.
        EXPECT_EQ(device.Last(), std::wstring(L"LOGIN") + c.separator + L"user" + c.separator + L"wrong");
    }
}

TEST(TelegramThreads, VersionAnswersKeepOrSwitchTheSeparator)
{
    // The limit lies between 100 and 101: 100 keeps the comma, 101 and 250 switch to TAB. "abc" is
    // no number, yet the request still counts as answered and the comma stays.
    struct Case {
        const wchar_t* answer;
        wchar_t separator;
    } cases[] = {{L"100", L','}, {L"abc", L','}, {L"101", L'\t'}, {L"250", L'\t'}};
    for (const Case& c : cases) {
        // A new device for each case, so that a separator switched by one answer cannot carry over
        // into the next case.
        Device device;
        device.microscope.Answer(L"VERSION", c.answer);
        ASSERT_TRUE(device.Connect());
        EXPECT_EQ(device.telegram.Version(), ITelegram::eTrue) << c.answer;
        EXPECT_EQ(device.telegram.Separator(), c.separator) << c.answer;
    }
}

TEST(TelegramThreads, AnswerWordsMapToResults)
{
    // The short answer time of 300 keeps the test quick, since the silenced request further down
    // has to run out its whole time.
    Device device(100, 300);
    ASSERT_TRUE(device.Connect());
    // The words are matched exactly, including case: "TRUE" is a yes but "true" is invalid, as is
    // an unknown word such as "MAYBE". One request, UserAccess, carries all the words, so only the
    // answer differs between cases.
    struct Case {
        const wchar_t* answer;
        ITelegram::eResult result;
    } cases[] = {
        {L"TRUE", ITelegram::eTrue},           {L"FALSE", ITelegram::eFalse},
        {L"INVALID", ITelegram::eInvalid},     {L"true", ITelegram::eInvalid},
        {L"MAYBE", ITelegram::eInvalid},       {L"BACKUPSTART", ITelegram::eBackupStart},
        {L"BACKUPEND", ITelegram::eBackupEnd},
    };
    for (const Case& c : cases) {
        device.microscope.Answer(L"USERACCESS", c.answer);
        EXPECT_EQ(device.telegram.UserAccess(), c.result) << c.answer;
    }
    // Two ways to get no answer: the device stays silent until the time is up, and the connection
    // is already closed. Both must give eNoAnswer, which is distinct from a refusal (eFalse) and
    // from an unreadable answer (eInvalid).
    device.microscope.Silence(L"CURRENT,Public/");
    EXPECT_EQ(device.telegram.Current(L"Public/"), ITelegram::eNoAnswer);
    device.client.Close();
    EXPECT_EQ(device.telegram.MakeFolder(L"Public/new/"), ITelegram::eNoAnswer);
}

TEST(TelegramThreads, ListingsBecomeNodesInRecordOrder)
{
    Device device;
    ASSERT_TRUE(device.Connect());
    // A record has four fields and ends with "|". In the fourth case b.jpg has no closing "|", so
    // it is dropped as possibly cut short and only a.jpg remains. In the fifth, "..", "../x" and
    // the one-field "short" are skipped while c.jpg is kept and the result stays eTrue. A single
    // space is a listing without records, unlike FALSE, which is a refusal.
    struct Case {
        const wchar_t* answer;
        ITelegram::eResult result;
        std::vector<std::wstring> names;
    } cases[] = {
        {L"1,sub,2024/03/05,1|0,a.jpg,2024/03/05,2048|", ITelegram::eTrue, {L"sub", L"a.jpg"}},
        {L"FALSE", ITelegram::eFalse, {}},
        {L" ", ITelegram::eTrue, {}},
        {L"0,a.jpg,d,1|0,b.jpg,d,2", ITelegram::eTrue, {L"a.jpg"}},
        {L"0,..,d,1|0,../x,d,1|0,c.jpg,d,1|short|", ITelegram::eTrue, {L"c.jpg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.names.size());
        device.microscope.Answer(L"DIR,Public/", c.answer);
        zel::tools::container::set<zel::IBaseInfo> nodes;
        zel::I5169FileInfo parent(static_cast<ITelegram*>(&device.telegram));
        EXPECT_EQ(device.telegram.Dir(L"Public/", nodes, &parent), c.result);
        ASSERT_EQ(static_cast<size_t>(nodes.Size()), c.names.size());
        for (size_t i = 0; i < c.names.size(); ++i) {
            EXPECT_EQ(std::wstring(nodes[static_cast<int>(i)]->Name().Safe()), c.names[i]);
            // Compared by address: a node must point at the very parent object that was passed in,
            // not at an equal one.
            EXPECT_EQ(nodes[static_cast<int>(i)]->Parent(), &parent);
            EXPECT_EQ(nodes[static_cast<int>(i)]->Type(), zel::IBaseInfo::e5169File);
        }
    }
    // DirFile leaves the folder "sub" out and lists a.jpg alone, with size 4 from the four bytes
    // "aaaa". Called without a parent, it gives nodes whose parent is null.
    zel::tools::container::set<zel::IBaseInfo> files;
    device.microscope.AddFile(L"Public/a.jpg", "aaaa");
    device.microscope.AddFolder(L"Public/sub/");
    EXPECT_EQ(device.telegram.DirFile(L"Public/", files), ITelegram::eTrue);
    ASSERT_EQ(files.Size(), 1);
    EXPECT_EQ(files[0]->Size(), 4);
    EXPECT_EQ(files[0]->Parent(), nullptr);
    EXPECT_EQ(device.Last(), L"DIRFILE,Public/");
}

// A device may also answer with a text of no characters at all: a listing without records.
TEST(TelegramThreads, AnEmptyAnswerIsAnEmptyListing)
{
    RawPeer peer;
    Recorder receiver;
    Client client;
    client.Receiver(&receiver);
    Telegram telegram;
    telegram.Socket(&client);
    ASSERT_TRUE(client.Open(L"127.0.0.1", peer.Port()));
    ASSERT_TRUE(peer.Accept());
    // The peer needs a thread of its own because DirFolder blocks the test until the answer
    // arrives. It replies only to the expected command; with another command the request would get
    // no answer and the check for eTrue would fail.
    std::thread device([&] {
        if (peer.ReadText() == L"DIRFOLDER,Public/")
            peer.Write(TextFrame(L""));
    });
    zel::tools::container::set<zel::IBaseInfo> nodes;
    EXPECT_EQ(telegram.DirFolder(L"Public/", nodes, nullptr), ITelegram::eTrue);
    device.join();
    EXPECT_EQ(nodes.Size(), 0);
    client.Close();
}

// An argument may not add fields or lines to a command: it is refused and nothing is sent.
TEST(TelegramThreads, ArgumentsThatWouldInjectFieldsAreRefused)
{
    Device device(101);
    ASSERT_TRUE(device.Connect());
    ASSERT_EQ(device.telegram.Version(), ITelegram::eTrue);  // TAB from now on
    zel::tools::container::set<zel::IBaseInfo> nodes;
    // Refused calls must leave this count unchanged. Get returns nothing, so for it the count is
    // the only sign of a refusal.
    const size_t before = device.microscope.Commands().size();
    EXPECT_EQ(device.telegram.Login(L"user\tadmin", L"x"), ITelegram::eInvalid);
    EXPECT_EQ(device.telegram.Login(L"user", L"pw\nDIR\tPrivate/"), ITelegram::eInvalid);
    EXPECT_EQ(device.telegram.Dir(L"Public/\x01", nodes, nullptr), ITelegram::eInvalid);
    EXPECT_EQ(device.telegram.MakeFolder(L"a\rb"), ITelegram::eInvalid);
    device.telegram.Get(L"Public/a.jpg\nCAPTURE");
    // A comma is an ordinary character once the separator is a TAB.
    EXPECT_EQ(device.telegram.Current(L"Public/a,b/"), ITelegram::eTrue);
    // Current is the last call and goes over the same connection, so a command let through by an
    // earlier call would have been recorded before it. The exact count of before + 1 therefore
    // proves that none of the five refused calls sent anything.
    ASSERT_TRUE(device.microscope.WaitCommands(before + 1));
    EXPECT_EQ(device.microscope.Commands().size(), before + 1);
    EXPECT_EQ(device.Last(), L"CURRENT\tPublic/a,b/");

    // The counterpart with the comma still in use: "us,er" would turn one field into two, so it is
    // refused here, although a comma was accepted above under TAB.
    Device comma;
    ASSERT_TRUE(comma.Connect());
    EXPECT_EQ(comma.telegram.Login(L"us,er", L"x"), ITelegram::eInvalid);
    EXPECT_TRUE(comma.microscope.Commands().empty());
}

TEST(TelegramThreads, GetKeepsTheDownloadNameAndTheFileArrives)
{
    Device device;
    device.microscope.AddFile(L"Public/sub/IMG_01.JPG", "picture");
    ASSERT_TRUE(device.Connect());
    device.telegram.Get(L"Public/sub/IMG_01.JPG");
    // The telegram keeps the last part of the requested path, and the comparison ignores case:
    // "img_01.jpg" matches IMG_01.JPG, while IMG_02.JPG does not.
    EXPECT_TRUE(device.telegram.IsDownloadFile(L"img_01.jpg"));
    EXPECT_FALSE(device.telegram.IsDownloadFile(L"IMG_02.JPG"));
    EXPECT_TRUE(device.WaitFor(L"file:" + device.FolderW() + L"IMG_01.JPG"));
    // The thumbnail arrives under the full file name with ".jpg" added, IMG_01.JPG.jpg, so it does
    // not overwrite the picture fetched above. The second argument does not appear in the command
    // sent.
    device.telegram.Thumbnail(L"Public/sub/IMG_01.JPG", L"ignored");
    EXPECT_TRUE(device.WaitFor(L"file:" + device.FolderW() + L"IMG_01.JPG.jpg"));
    EXPECT_EQ(device.Last(), L"THUMBNAIL,Public/sub/IMG_01.JPG");
}

// Runs a backup on a worker as the backup dialog does and returns its result.
ITelegram::eResult RunBackup(Device& device, const wchar_t* path, const std::string& local,
                             const std::function<void()>& meanwhile = nullptr)
{
    zel::tools::thread::manager manager;
    // The value -1 means that the backup has not finished; the loop below relies on real results
    // not being negative.
    std::atomic<int> result{-1};
    auto* w = new zel::tools::thread::worker(manager, L"BACKUP");
    const zel::tools::string target = zel::tools::string::converter::Unicode(local);
    // The lambda refers to locals of this function by reference, which is why the manager is ended
    // before the function returns.
    w->Begin(zel::tools::thread::worker::function([&](zel::tools::thread::worker& self) {
        result = device.telegram.Backup(path, target, &self, nullptr);
    }));
    // Runs on the caller's thread while the backup is under way; tests use it to wait for a
    // certain command and then set the cancel event.
    if (meanwhile)
        meanwhile();
    // Waiting stops after 20 seconds, so a backup that hangs shows up as -1, which fails the
    // caller's comparison, instead of keeping this loop going for good.
    const auto end = Clock::now() + std::chrono::seconds(20);
    while (result.load() < 0 && Clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    manager.End();
    return static_cast<ITelegram::eResult>(result.load());
}

TEST(TelegramThreads, BackupCopiesTheFolderTreeIntoTheLocalFolder)
{
    Device device;
    device.microscope.AddFile(L"Public/a.jpg", "first");
    device.microscope.AddFile(L"Public/b.jpg", "second");
    device.microscope.AddFile(L"Public/N/c.jpg", "deeper");
    device.microscope.AddFile(L"Public/N/M/d.jpg", "deepest");
    device.microscope.AddFolder(L"Public/Empty/");
    device.microscope.AddFile(L"Private/secret.jpg", "not asked for");
    ASSERT_TRUE(device.Connect());

    EXPECT_EQ(RunBackup(device, L"Public/", device.Folder()), ITelegram::eTrue);
    // The last folder of the device path is created again below the local folder, so "Public/"
    // ends up as "Public" inside it, with the subfolders beneath.
    const std::filesystem::path root = std::filesystem::path(device.Folder()) / "Public";
    EXPECT_EQ(Read(root / "a.jpg"), "first");
    EXPECT_EQ(Read(root / "b.jpg"), "second");
    EXPECT_EQ(Read(root / "N" / "c.jpg"), "deeper");
    EXPECT_EQ(Read(root / "N" / "M" / "d.jpg"), "deepest");
    // A folder without files must still be created, so creating folders cannot be left to the
    // arrival of a file.
    EXPECT_TRUE(std::filesystem::is_directory(root / "Empty"));
    EXPECT_FALSE(std::filesystem::exists(root / "secret.jpg"));
    EXPECT_FALSE(device.telegram.IsBackup());

    const auto sent = device.microscope.Commands();
    const auto has = [&](const std::wstring& c) { return std::find(sent.begin(), sent.end(), c) != sent.end(); };
    EXPECT_EQ(sent.front(), L"BACKUPSTART");
    EXPECT_EQ(sent.back(), L"BACKUPEND");
    // The command joins the folder path, which already ends in "/", and the name with a backslash:
    // "Public/" and "a.jpg" give "Public/\a.jpg". Scripted answers for GETBACKUP in the other
    // tests must use the same spelling to match.
    EXPECT_TRUE(has(L"GETBACKUP,Public/\\a.jpg"));
    EXPECT_TRUE(has(L"DIRFILE,Public/N/"));
    EXPECT_TRUE(has(L"GETBACKUP,Public/N/\\c.jpg"));
    EXPECT_TRUE(has(L"GETBACKUP,Public/N/M/\\d.jpg"));
    // Nothing received during the backup was reported as an ordinary download.
    EXPECT_EQ(device.FolderEntries(), std::vector<std::string>{"Public"});
}

TEST(TelegramThreads, BackupAsksAgainOnceASecondWhileTheDeviceIsBusy)
{
    Device device;
    device.microscope.mBusyStarts = 2;
    device.microscope.AddFile(L"Public/a.jpg", "first");
    ASSERT_TRUE(device.Connect());
    const auto start = Clock::now();
    EXPECT_EQ(RunBackup(device, L"Public/", device.Folder()), ITelegram::eTrue);
    // Two busy answers mean two pauses of about a second before the third BACKUPSTART is agreed
    // to. The bound of 1900 rather than 2000 milliseconds leaves some room for timer inaccuracy.
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(1900));
    const auto sent = device.microscope.Commands();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), L"BACKUPSTART"), 3);
}

// The ways a backup must end although the device never agrees or stops answering.
TEST(TelegramThreads, BackupEndsOnCancelLostConnectionAndFailedFiles)
{
    {
        SCOPED_TRACE("never agrees, cancelled");
        Device device;
        // With a thousand busy answers, a second apart, the backup cannot get its agreement within
        // RunBackup's 20 seconds, so only the cancel can end it in time. Waiting for two commands
        // makes sure that it is already asking repeatedly.
        device.microscope.mBusyStarts = 1000;
        ASSERT_TRUE(device.Connect());
        EXPECT_EQ(RunBackup(device, L"Public/", device.Folder(), [&] {
                      device.microscope.WaitCommands(2);
                      device.telegram.CancelEvent().Set();
                  }),
                  ITelegram::eInvalid);
        // The event must be cleared again afterwards; left set, it would cancel the next backup as
        // well.
        EXPECT_FALSE(device.telegram.CancelEvent().IsEnable());
    }
    {
        // Silence gives eFalse after the answer time, not eInvalid, so a caller can tell a failed
        // backup from a cancelled one.
        SCOPED_TRACE("never answers");
        Device device(100, 300);
        device.microscope.Silence(L"BACKUPSTART");
        ASSERT_TRUE(device.Connect());
        EXPECT_EQ(RunBackup(device, L"Public/", device.Folder()), ITelegram::eFalse);
    }
    {
        SCOPED_TRACE("connection lost before the backup");
        Device device;
        ASSERT_TRUE(device.Connect());
        device.client.Close();
        EXPECT_EQ(RunBackup(device, L"Public/", device.Folder()), ITelegram::eFalse);
    }
    {
        // One refused file does not stop the backup: b.jpg is still fetched after a.jpg, but the
        // overall result is eFalse because the copy is incomplete.
        SCOPED_TRACE("a file the device refuses");
        Device device;
        device.microscope.AddFile(L"Public/a.jpg", "first");
        device.microscope.AddFile(L"Public/b.jpg", "second");
        device.microscope.Answer(L"GETBACKUP,Public/\\a.jpg", L"FALSE");
        ASSERT_TRUE(device.Connect());
        EXPECT_EQ(RunBackup(device, L"Public/", device.Folder()), ITelegram::eFalse);
        EXPECT_EQ(Read(std::filesystem::path(device.Folder()) / "Public" / "b.jpg"), "second");
    }
    {
        SCOPED_TRACE("cancelled between files");
        Device device(100, 1000);
        for (int i = 0; i < 5; ++i)
            device.microscope.AddFile(L"Public/f" + std::to_wstring(i) + L".jpg", "x");
        device.microscope.AddFile(L"Public/N/later.jpg", "x");
        // The second file keeps the backup waiting until the user has cancelled.
        device.microscope.Silence(L"GETBACKUP,Public/\\f1.jpg");
        ASSERT_TRUE(device.Connect());
        EXPECT_EQ(RunBackup(device, L"Public/", device.Folder(), [&] {
                      const auto seen = [&] {
                          const auto sent = device.microscope.Commands();
                          return std::find(sent.begin(), sent.end(), L"GETBACKUP,Public/\\f1.jpg") != sent.end();
                      };
                      // Polls for up to five seconds (500 times 10 milliseconds) until the request
                      // for f1.jpg is recorded, then cancels. The answer time of 1000 milliseconds
                      // is much longer than one poll, so the cancel falls into the wait for
                      // f1.jpg.
                      for (int i = 0; i < 500 && !seen(); ++i)
                          std::this_thread::sleep_for(std::chrono::milliseconds(10));
                      device.telegram.CancelEvent().Set();
                  }),
                  ITelegram::eInvalid);
        const auto sent = device.microscope.Commands();
        EXPECT_EQ(sent.back(), L"BACKUPEND");  // the device's backup is still ended
        // After the cancel neither the next file in the same folder nor the listing of the
        // subfolder may be requested.
        EXPECT_EQ(std::count(sent.begin(), sent.end(), L"GETBACKUP,Public/\\f2.jpg"), 0);
        EXPECT_EQ(std::count(sent.begin(), sent.end(), L"DIRFILE,Public/N/"), 0);
    }
}

// Names from the device's listings never lead out of the backup folder.
TEST(TelegramThreads, HostileListingNamesStayInsideTheBackupFolder)
{
    Device device;
    device.microscope.AddFile(L"Public/good.jpg", "good");
    // The names are chosen so that a slip would be visible. From the local "Public" folder,
    // "../../out" leads beside the receiver's folder, where ParentEntries would show it, and
    // "../x.jpg" leads directly into that folder, where FolderEntries would show it. The harmless
    // names "ok" and "good.jpg" must still be copied.
    device.microscope.Answer(L"DIRFOLDER,Public/", L"1,..,d,1|1,../../out,d,1|1,ok,d,0|");
    device.microscope.Answer(L"DIRFILE,Public/", L"0,../x.jpg,d,4|0,good.jpg,d,4|");
    device.microscope.AddFolder(L"Public/ok/");
    ASSERT_TRUE(device.Connect());
    RunBackup(device, L"Public/", device.Folder());
    EXPECT_EQ(device.ParentEntries(), std::vector<std::string>{"in"});
    EXPECT_EQ(device.FolderEntries(), std::vector<std::string>{"Public"});
    std::vector<std::string> inside;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(device.Folder()))
        inside.push_back(std::filesystem::relative(entry.path(), device.Folder()).string());
    // Directory iteration has no defined order, so the names are sorted before they are compared.
    std::sort(inside.begin(), inside.end());
    EXPECT_EQ(inside, (std::vector<std::string>{"Public", "Public/good.jpg", "Public/ok"}));
    // Refused names must not come back in a command either, such as a request to list or fetch a
    // path containing "..".
    for (const auto& c : device.microscope.Commands())
        EXPECT_EQ(c.find(L".."), std::wstring::npos) << std::string(c.begin(), c.end());
}

}  // namespace

namespace {

std::vector<std::wstring> Names(const zel::tools::container::set<zel::IBaseInfo>& nodes)
{
    std::vector<std::wstring> names;
    for (int i = 0; i < nodes.Size(); ++i)
        names.push_back(nodes[i]->Name().Safe());
    return names;
}

// A device tree with two levels, so that the listing of one folder can pass for another's.
void Stock(ScriptedMicroscope& microscope)
{
    microscope.AddFile(L"Public/a.jpg", "a");
    microscope.AddFile(L"Public/sub/c.jpg", "c");
}

// Each answer reaches only the request it answers: one that came after its request gave up,
// one sent twice, one behind a notice of the busy device.
TEST(TelegramThreads, EveryAnswerReachesOnlyItsOwnRequest)
{
    using Nodes = zel::tools::container::set<zel::IBaseInfo>;
    // Folders come before files in this listing. The other folder holds only c.jpg, so a mix-up of
    // the two answers shows in the names.
    const std::vector<std::wstring> publicNames = {L"sub", L"a.jpg"};
    {
        SCOPED_TRACE("a late listing is not the next listing's");
        Device device(100, 300);
        Stock(device.microscope);
        // The answer for "sub" comes after its request has given up. Taken as the answer to the
        // next request, it would fill the Public listing with c.jpg.
        device.microscope.Late(L"DIR,Public/sub/");
        ASSERT_TRUE(device.Connect());
        Nodes sub, pub;
        EXPECT_EQ(device.telegram.Dir(L"Public/sub/", sub, nullptr), ITelegram::eNoAnswer);
        EXPECT_EQ(device.telegram.Dir(L"Public/", pub, nullptr), ITelegram::eTrue);
        EXPECT_EQ(Names(pub), publicNames);
    }
    {
        SCOPED_TRACE("a listing sent twice answers once");
        Device device;
        Stock(device.microscope);
        device.microscope.Twice(L"DIR,Public/sub/");
        ASSERT_TRUE(device.Connect());
        Nodes sub, pub;
        EXPECT_EQ(device.telegram.Dir(L"Public/sub/", sub, nullptr), ITelegram::eTrue);
        EXPECT_EQ(Names(sub), std::vector<std::wstring>{L"c.jpg"});
        EXPECT_EQ(device.telegram.Dir(L"Public/", pub, nullptr), ITelegram::eTrue);
        EXPECT_EQ(Names(pub), publicNames);
        // A leftover copy of the listing is not a known answer word and would not give eFalse, so
        // this result shows that the request got its own answer.
        EXPECT_EQ(device.telegram.UserAccess(), ITelegram::eFalse);
    }
    {
        SCOPED_TRACE("a listing sent again as a message of its own answers once");
        Device device;
        Stock(device.microscope);
        device.microscope.Again(L"DIR,Public/");
        device.microscope.Again(L"USERACCESS");
        ASSERT_TRUE(device.Connect());
        Nodes pub, sub;
        EXPECT_EQ(device.telegram.Dir(L"Public/", pub, nullptr), ITelegram::eTrue);
        EXPECT_EQ(Names(pub), publicNames);
        // The copy comes with the next listing's answer: both are given up, the listing is
        // asked again.
        EXPECT_EQ(device.telegram.Dir(L"Public/sub/", sub, nullptr), ITelegram::eTrue);
        EXPECT_EQ(Names(sub), std::vector<std::wstring>{L"c.jpg"});
        // A copy of another kind: the request it crosses is not misled either.
        EXPECT_EQ(device.telegram.UserAccess(), ITelegram::eFalse);
        EXPECT_EQ(device.telegram.Current(L"Public/"), ITelegram::eTrue);
        const auto sent = device.microscope.Commands();
        // Public/sub/ was requested twice because the copy of the first listing crossed it, while
        // Public/ itself needed only one request.
        EXPECT_EQ(std::count(sent.begin(), sent.end(), L"DIR,Public/sub/"), 2);
        EXPECT_EQ(std::count(sent.begin(), sent.end(), L"DIR,Public/"), 1);
    }
    {
        SCOPED_TRACE("a request crossed again gives up rather than guess");
        Device device;
        Stock(device.microscope);
        device.microscope.Again(L"DIR,Public/");
        // Both the first listing and the crossed one are repeated, so the second attempt is
        // disturbed too. The request is sent twice in all, then ends with eNoAnswer and no nodes;
        // there is no third attempt.
        device.microscope.Again(L"DIR,Public/sub/");
        ASSERT_TRUE(device.Connect());
        Nodes pub, sub;
        EXPECT_EQ(device.telegram.Dir(L"Public/", pub, nullptr), ITelegram::eTrue);
        EXPECT_EQ(device.telegram.Dir(L"Public/sub/", sub, nullptr), ITelegram::eNoAnswer);
        EXPECT_EQ(sub.Size(), 0);
        const auto sent = device.microscope.Commands();
        EXPECT_EQ(std::count(sent.begin(), sent.end(), L"DIR,Public/sub/"), 2);
    }
    {
        SCOPED_TRACE("a busy notice is no answer");
        Device device;
        Stock(device.microscope);
        device.microscope.Notice(L"DIR,Public/", L"BUSY");
        ASSERT_TRUE(device.Connect());
        Nodes pub;
        EXPECT_EQ(device.telegram.Dir(L"Public/", pub, nullptr), ITelegram::eTrue);
        EXPECT_EQ(Names(pub), publicNames);
        EXPECT_EQ(device.telegram.UserAccess(), ITelegram::eFalse);
        // The notice is not lost: the receiver gets it as an ordinary text while the request goes
        // on waiting for its listing.
        EXPECT_TRUE(device.WaitFor(L"text:BUSY"));
    }
    {
        SCOPED_TRACE("a late version is not the access answer");
        Device device(101, 300);
        device.microscope.Late(L"VERSION");
        ASSERT_TRUE(device.Connect());
        EXPECT_EQ(device.telegram.Version(), ITelegram::eNoAnswer);
        EXPECT_EQ(device.telegram.UserAccess(), ITelegram::eFalse);
    }
    {
        SCOPED_TRACE("a late access answer is not the version");
        Device device(101, 300);
        device.microscope.Late(L"USERACCESS");
        ASSERT_TRUE(device.Connect());
        EXPECT_EQ(device.telegram.UserAccess(), ITelegram::eNoAnswer);
        EXPECT_EQ(device.telegram.Version(), ITelegram::eTrue);
        // The result alone would prove little, since VERSION also returns eTrue for a text that is
        // no number. The TAB shows that "101" itself was read.
        EXPECT_EQ(device.telegram.Separator(), L'\t');
    }
}

// Files are taken by the request that asked for them; nothing else is stored.
TEST(TelegramThreads, FilesNobodyAskedForAreNotStored)
{
    Device device;
    device.microscope.AddFile(L"Public/a.jpg", "picture");
    device.microscope.AddFile(L"Public/b.jpg", "other");
    ASSERT_TRUE(device.Connect());
    device.microscope.SendFile(L"stray.jpg", "unasked");
    device.telegram.Get(L"Public/a.jpg");
    EXPECT_TRUE(device.WaitFor(L"file:" + device.FolderW() + L"a.jpg"));
    // The same file again, and a download overtaken by a later one, are answers to nothing.
    device.microscope.SendFile(L"a.jpg", "again");
    EXPECT_EQ(device.telegram.UserAccess(), ITelegram::eFalse);  // the repeat came before
    device.microscope.LateFile(L"GET,Public/b.jpg");
    device.telegram.Get(L"Public/b.jpg");
    // The three commands are GET for a.jpg, USERACCESS and GET for b.jpg. Waiting for the third
    // ensures that the device has the request for b.jpg before a later download replaces it.
    ASSERT_TRUE(device.microscope.WaitCommands(3));
    device.telegram.Get(L"Public/a.jpg");
    // The 2 asks for a second report of the same file; the first was already recorded above and
    // would satisfy a plain wait at once.
    EXPECT_TRUE(device.WaitFor(L"file:" + device.FolderW() + L"a.jpg", 2));
    EXPECT_EQ(device.telegram.UserAccess(), ITelegram::eFalse);  // everything sent before has come
    EXPECT_EQ(device.FolderEntries(), std::vector<std::string>{"a.jpg"});
    // Had the unrequested repeat been stored, the content could be "again" instead of "picture".
    EXPECT_EQ(Read(std::filesystem::path(device.Folder()) / "a.jpg"), "picture");
}

std::vector<std::wstring> Failures(const Device& device)
{
    std::vector<std::wstring> out;
    for (const auto& f : device.telegram.BackupFailures())
        out.push_back(f.Safe());
    return out;
}

// A backup reports success only with every listed file in its own folder; otherwise it
// names what is missing, and a late file never lands in another folder.
TEST(TelegramThreads, BackupNamesWhatItMissedAndMisplacesNothing)
{
    // Collects the regular files below the local folder as sorted relative paths, so that a file
    // stored in the wrong folder is noticed as well as a missing one.
    const auto files = [](const Device& device) {
        std::vector<std::string> inside;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(device.Folder()))
            if (entry.is_regular_file())
                inside.push_back(std::filesystem::relative(entry.path(), device.Folder()).string());
        std::sort(inside.begin(), inside.end());
        return inside;
    };
    {
        SCOPED_TRACE("answer before the file");
        Device device;
        Stock(device.microscope);
        // The answer to GETBACKUP arrives ahead of the file itself, so the backup may not move on
        // to the next file or folder on the answer alone.
        device.microscope.AnswerFirst(L"GETBACKUP,Public/\\a.jpg");
        device.microscope.AnswerFirst(L"GETBACKUP,Public/sub/\\c.jpg");
        ASSERT_TRUE(device.Connect());
        EXPECT_EQ(RunBackup(device, L"Public/", device.Folder()), ITelegram::eTrue);
        EXPECT_EQ(files(device), (std::vector<std::string>{"Public/a.jpg", "Public/sub/c.jpg"}));
        EXPECT_TRUE(Failures(device).empty());
    }
    {
        SCOPED_TRACE("a file later than the wait");
        Device device;
        Stock(device.microscope);
        device.microscope.AddFile(L"Public/b.jpg", "b");
        device.microscope.LateFile(L"GETBACKUP,Public/\\a.jpg");
        device.telegram.FileWait(300);
        ASSERT_TRUE(device.Connect());
        EXPECT_EQ(RunBackup(device, L"Public/", device.Folder()), ITelegram::eFalse);
        EXPECT_EQ(files(device), (std::vector<std::string>{"Public/b.jpg", "Public/sub/c.jpg"}));
        // A failure is named by its plain device path, "Public/a.jpg", without the backslash used
        // in the command.
        EXPECT_EQ(Failures(device), std::vector<std::wstring>{L"Public/a.jpg"});
    }
    {
        SCOPED_TRACE("a download that never came does not take the backup's file");
        Device device(100, 500);
        Stock(device.microscope);
        device.microscope.Silence(L"GET,Public/a.jpg");
        device.telegram.FileWait(3000);
        ASSERT_TRUE(device.Connect());
        // This download stays open under the name a.jpg when the backup asks for a file of the
        // same name. The backup's copy must go to its own folder and not be taken for the missing
        // download.
        device.telegram.Get(L"Public/a.jpg");
        ASSERT_TRUE(device.microscope.WaitCommands(1));
        EXPECT_EQ(RunBackup(device, L"Public/", device.Folder()), ITelegram::eTrue);
        EXPECT_EQ(files(device), (std::vector<std::string>{"Public/a.jpg", "Public/sub/c.jpg"}));
        EXPECT_TRUE(Failures(device).empty());
    }
    {
        SCOPED_TRACE("a device that sends each file late costs an answer's time per file");
        Device device(100, 400);
        for (const wchar_t* name : {L"a.jpg", L"b.jpg", L"c.jpg"}) {
            device.microscope.AddFile(std::wstring(L"Public/") + name, "x");
            device.microscope.LateFile(std::wstring(L"GETBACKUP,Public/\\") + name);
        }
        device.telegram.FileWait(5000);  // the whole wait, for a file under way
        ASSERT_TRUE(device.Connect());
        const auto start = Clock::now();
        EXPECT_EQ(RunBackup(device, L"Public/", device.Folder()), ITelegram::eFalse);
        // Three files at one answer time of 400 each take about 1.2 seconds, whereas waiting the
        // full 5000 for each would take 15. The bound of 4 seconds lies well between the two.
        EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(4000));
        EXPECT_EQ(Failures(device), (std::vector<std::wstring>{L"Public/a.jpg", L"Public/b.jpg", L"Public/c.jpg"}));
        EXPECT_TRUE(files(device).empty());
    }
    {
        SCOPED_TRACE("records on another separator");
        Device device;
        Stock(device.microscope);
        // The separator is still the comma, so the record with TABs cannot be split into fields.
        // The folder must then be reported as failed and not pass for an empty one, and calling
        // DirFile directly gives eInvalid.
        device.microscope.Answer(L"DIRFILE,Public/", L"0\ta.jpg\td\t1|");
        ASSERT_TRUE(device.Connect());
        EXPECT_EQ(RunBackup(device, L"Public/", device.Folder()), ITelegram::eFalse);
        EXPECT_EQ(Failures(device), std::vector<std::wstring>{L"Public/"});
        zel::tools::container::set<zel::IBaseInfo> nodes;
        EXPECT_EQ(device.telegram.DirFile(L"Public/", nodes), ITelegram::eInvalid);
    }
    {
        SCOPED_TRACE("a file that stops half-way");
        Device device;
        Stock(device.microscope);
        device.microscope.AddFile(L"Public/b.jpg", "bbbbbbbb");
        device.microscope.Stall(L"GETBACKUP,Public/\\a.jpg");
        // When a.jpg stops half-way, the client drops the connection after this idle time, which
        // is why b.jpg fails too although the device has it. The part of a.jpg already received
        // must not remain as a file.
        device.client.FrameIdleLimit(200);
        ASSERT_TRUE(device.Connect());
        EXPECT_EQ(RunBackup(device, L"Public/", device.Folder()), ITelegram::eFalse);
        // Both files are named; the folder listing after them may also have been tried.
        const auto failures = Failures(device);
        ASSERT_GE(failures.size(), 2u);
        EXPECT_EQ(std::vector<std::wstring>(failures.begin(), failures.begin() + 2),
                  (std::vector<std::wstring>{L"Public/a.jpg", L"Public/b.jpg"}));
        EXPECT_TRUE(device.WaitFor(L"disconnect"));
        EXPECT_TRUE(files(device).empty());
    }
}

}  // namespace

namespace {

// A listing of a great many records gives at most the entry limit of nodes, in record
// order, and a backup of such a folder says it did not copy it all.
TEST(TelegramThreads, AHugeListingIsCutAtTheEntryLimit)
{
    Device device;
    std::wstring records;
    for (int i = 0; i < 5000; ++i)
        records += L"0,f" + std::to_wstring(i) + L",d,1|";
    device.microscope.Answer(L"DIR,Public/", records);
    device.microscope.Answer(L"DIRFILE,Public/", records);
    device.telegram.EntryLimit(1000);
    ASSERT_TRUE(device.Connect());
    zel::tools::container::set<zel::IBaseInfo> nodes;
    EXPECT_EQ(device.telegram.Dir(L"Public/", nodes, nullptr), ITelegram::eTrue);
    ASSERT_EQ(nodes.Size(), 1000);
    EXPECT_EQ(std::wstring(nodes[0]->Name().Safe()), L"f0");
    EXPECT_EQ(std::wstring(nodes[999]->Name().Safe()), L"f999");

    // The backup lists files with DIRFILE, so the limit cuts that listing as well. The listed
    // files do not exist on the microscope, hence the short file wait. The cut folder itself must
    // be the first failure named, ahead of its files.
    device.telegram.EntryLimit(5);
    device.telegram.FileWait(300);
    EXPECT_EQ(RunBackup(device, L"Public/", device.Folder()), ITelegram::eFalse);
    const auto failures = Failures(device);
    ASSERT_FALSE(failures.empty());
    EXPECT_EQ(failures.front(), L"Public/");
}

}  // namespace

namespace {

// A listing may be under way on a worker of its own when the connection's owner lets the
// socket go: the telegram lets go of it only once no request uses it, so the owner may then
// destroy it. Closed first, the socket ends the request at once; left open, the request runs
// out its time first.
TEST(TelegramThreads, TheSocketGoesOnlyOnceNoRequestUsesIt)
{
    // The telegram's socket: passes every call on to the client and counts the requests
    // inside it. (A wrapper, not a class derived from the client: the client's workers may
    // still run while it is destroyed.)
    class Counting : public zel::ICSocket {
    public:
        explicit Counting(Client& client) : mClient(client) {}
        bool Open(const wchar_t* host, unsigned short port) override { return mClient.Open(host, port); }
        void PostText(const wchar_t* text) override { mClient.PostText(text); }
        bool SendText(const wchar_t* text, zel::tools::string& reply) override
        {
            ++inside;
            const bool answered = mClient.SendText(text, reply);
            // Counted down only after the client's call has returned, so a value above zero means
            // that a request is still using the socket. The counter is atomic because the lister
            // thread changes it while the test reads it.
            --inside;
            return answered;
        }
        void PostFile(const wchar_t* path) override { mClient.PostFile(path); }
        std::atomic<int> inside{0};

    private:
        Client& mClient;
    };
    struct Case {
        const char* how;
        bool closeFirst;
        int timeOut;
    };
    // When closed first, the answer time of 5000 exceeds the 4 seconds allowed below, so a pass
    // means that the close ended the request and not the timeout. When left open, the request must
    // run out its time, so that is kept at 300.
    const Case cases[] = {{"closed first", true, 5000}, {"left open", false, 300}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        ScriptedMicroscope microscope;
        ASSERT_TRUE(microscope.Start());
        microscope.AddFolder(L"Public/sub/");
        microscope.Hold(L"DIR,Public/");
        Telegram telegram;
        // Held by pointers so that the test can destroy client and wrapper in the middle, while
        // the telegram and the lister thread still exist.
        auto client = std::make_unique<Client>();
        client->TimeOut(c.timeOut);
        auto socket = std::make_unique<Counting>(*client);
        telegram.Socket(socket.get());
        ASSERT_TRUE(client->Open(L"127.0.0.1", microscope.Port()));

        std::atomic<int> result{-1};
        std::thread lister([&] {
            zel::tools::container::set<zel::IBaseInfo> nodes;
            result = telegram.Dir(L"Public/", nodes, nullptr);
        });
        // The held command proves that the lister is inside SendText; letting the socket go any
        // earlier would test nothing.
        EXPECT_TRUE(microscope.WaitKept(1)) << "the listing never reached the device";
        const auto before = Clock::now();
        if (c.closeFirst)
            client->Close();
        // Must block until the lister has left the socket. If it returned early, the two resets
        // below would destroy objects that the other thread is still using.
        telegram.Socket(nullptr);
        EXPECT_EQ(0, socket->inside.load()) << "a request still uses the socket";
        // The wrapper goes before the client because it holds a reference to it.
        socket.reset();
        client.reset();
        lister.join();
        EXPECT_EQ(ITelegram::eNoAnswer, result.load());
        if (c.closeFirst) {
            EXPECT_LT(Clock::now() - before, std::chrono::seconds(4)) << "the close ends the request";
        }
        // Without a socket a request answers nothing.
        zel::tools::container::set<zel::IBaseInfo> nodes;
        EXPECT_EQ(ITelegram::eNoAnswer, telegram.Dir(L"Public/", nodes, nullptr));
        // The held answer is released only after all the checks, so it cannot be what ended the
        // request.
        microscope.Release(L"DIR,Public/");
    }
}

}  // namespace
