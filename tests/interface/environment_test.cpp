/*
 * Runs the environment's start, settings and shutdown, and the file functions they build on,
 * mostly against real folders made afresh for each test. A start copies the data files into the
 * document folder, empties the temporary folder, writes the log and loads local.xml; changed
 * settings reach the disk at SaveSettings or Terminate. A test that starts twice terminates in
 * between, and one that leaves an environment running relies on the fixture's TearDown to end it.
 * Many results are read back from the disk instead of being asked from the environment.
 */
#include "interface/IEnvironment.h"

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "tests/interface/environment_fixture.h"
#include "tools/exception.h"
#include "tools/file/fileops.h"

namespace zel::test {
namespace {

using tools::string;

// --- path and file functions ---------------------------------------------------------------

TEST(EnvironmentFileOps, FullPathFoldsDotsAndSlashes)
{
    // A backslash counts as a separator, and a trailing slash is kept, so "/a/./b/" becomes
    // "/a/b/" and still reads as a folder.
    struct Case {
        const wchar_t* path;
        const wchar_t* full;
    } cases[] = {
        {L"/a/b/../c", L"/a/c"},
        {L"/a/./b/", L"/a/b/"},
        {L"\\a\\b\\file.txt", L"/a/b/file.txt"},
        {L"/a//b", L"/a/b"},
        {L"/", L"/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(string(c.full), tools::file::FullPath(c.path)) << Utf8(c.path);
    // A relative path is completed with the process's working folder, which is asked for here
    // because it depends on where the tests are run from.
    string cwd = Wide(std::filesystem::current_path().string());
    EXPECT_EQ(cwd + L"/x", tools::file::FullPath(L"x"));
    // SlashPath only turns the separators: the drive letter stays and no working folder is put in
    // front.
    EXPECT_EQ(string(L"C:/data/a.jpg"), tools::file::SlashPath(L"C:\\data\\a.jpg"));
}

class EnvironmentFiles : public EnvironmentWorld {};

TEST_F(EnvironmentFiles, CopyReplacesTheTargetWholeAndKeepsItWritable)
{
    WriteFile(mRoot / "from", "new content");
    WriteFile(mRoot / "to", "old");
    ::chmod((mRoot / "from").c_str(), 0444);
    ::chmod((mRoot / "to").c_str(), 0444);
    // Both files are read-only at this point. The copy must get past the target's mode and must
    // not hand the source's 0444 on to the result, where it would block later writing.
    tools::file::Copy(Wide((mRoot / "from").string()), Wide((mRoot / "to").string()));
    EXPECT_EQ("new content", ReadFile(mRoot / "to"));
    struct stat info {};
    ASSERT_EQ(0, ::stat((mRoot / "to").c_str(), &info));
    EXPECT_TRUE(info.st_mode & S_IWUSR);
    // No temporary file is left beside the target.
    int entries = 0;
    for (auto& e : fs::directory_iterator(mRoot))
        entries += e.is_regular_file();
    // Just "from" and "to" count; Documents and Program lie in the same root but are folders.
    EXPECT_EQ(2, entries);
}

TEST_F(EnvironmentFiles, CopyFailuresThrowCopyFile)
{
    WriteFile(mRoot / "from", "x");
    fs::create_directories(mRoot / "folder");
    // In order: no source, a folder as source, a folder as target, and a target whose parent
    // folder does not exist.
    struct Case {
        fs::path from, to;
    } cases[] = {
        {mRoot / "missing", mRoot / "to"},
        {mRoot / "folder", mRoot / "to"},
        {mRoot / "from", mRoot / "folder"},
        {mRoot / "from", mRoot / "no-such-folder" / "to"},
    };
    for (const Case& c : cases) {
        try {
            tools::file::Copy(Wide(c.from.string()), Wide(c.to.string()));
            ADD_FAILURE() << c.from << " -> " << c.to << " did not throw";
        } catch (const tools::exception& e) {
            // All four causes give the same text, so a caller cannot tell them apart by it.
            EXPECT_STREQ("file CopyFile", e.what());
        }
    }
    // The first two cases name this target, and a failed copy must not leave an empty or partial
    // file there.
    EXPECT_FALSE(fs::exists(mRoot / "to"));
}

TEST_F(EnvironmentFiles, RemoveFileTakesLinksNotTheirTargets)
{
    WriteFile(mRoot / "target", "keep");
    fs::create_symlink(mRoot / "target", mRoot / "link");
    fs::create_directories(mRoot / "folder");
    tools::file::RemoveFile(Wide((mRoot / "link").string()));
    tools::file::RemoveFile(Wide((mRoot / "folder").string()));    // a folder: nothing
    tools::file::RemoveFile(Wide((mRoot / "missing").string()));   // missing: nothing
    EXPECT_FALSE(fs::is_symlink(mRoot / "link"));
    EXPECT_EQ("keep", ReadFile(mRoot / "target"));
    EXPECT_TRUE(fs::is_directory(mRoot / "folder"));

    ::chmod((mRoot / "target").c_str(), 0400);
    // Unlinking needs write permission on the folder, not on the file, so a file with mode 0400
    // must go as well.
    tools::file::RemoveFile(Wide((mRoot / "target").string()));
    EXPECT_FALSE(fs::exists(mRoot / "target"));
}

// --- folders --------------------------------------------------------------------------------

class EnvironmentStart : public EnvironmentWorld {};

TEST_F(EnvironmentStart, FoldersKeepTheirCaseAndEndInSlash)
{
    IEnvironment* environment = Start();
    EXPECT_EQ(environment, IEnvironment::Instance());
    // The expected paths keep the capital letters of the folders on disk; a folder name changed to
    // lower case would not be found on a case-sensitive file system.
    string module = Wide(mProgram.string()) + L"/";
    EXPECT_EQ(module, environment->ModuleFolder());
    EXPECT_EQ(Wide(Vistrel().string()) + L"/", environment->DocumentFolder());
    EXPECT_EQ(environment->DocumentFolder() + L"temp/", environment->TempFolder());
    EXPECT_EQ(module + L"resource/image/", environment->ImageFolder());
    EXPECT_EQ(module + L"resource/shader/", environment->ShaderFolder());
    EXPECT_EQ(module + L"resource/cursor/", environment->CursorFolder());
    EXPECT_EQ(module + L"resource/message/", environment->MessageFolder());
    EXPECT_EQ(module + L"data/template/", environment->TemplateFolder());
    EXPECT_EQ(module + L"ProgramData/", environment->ProgramDataFolder());
    EXPECT_EQ(string(L"Tervane"), environment->Maker());
    EXPECT_EQ(string(L"1.00"), environment->Version());
    EXPECT_STREQ(L"Vistrel", environment->ApplicationName());
    EXPECT_TRUE(fs::is_directory(Vistrel() / "temp" / "thumbnail"));
}

// Without a document folder nothing can be kept: the start fails instead of going on with
// settings and a log that reach no file.
TEST_F(EnvironmentStart, ADocumentFolderThatCannotBeMadeFailsTheStart)
{
    // A plain file called "tervane" makes it impossible to create tervane/Vistrel below it,
    // whatever rights the test runs with.
    WriteFile(mDocuments / "tervane", "a file where the folder belongs");
    auto* environment = new TestEnvironment(mDocuments, mProgram);
    try {
        environment->Initialize();
        ADD_FAILURE() << "Initialize did not throw";
    } catch (const tools::exception& e) {
        EXPECT_STREQ("environment document folder", e.what());
    }
    EXPECT_EQ("a file where the folder belongs", ReadFile(mDocuments / "tervane"));
}

TEST_F(EnvironmentStart, ACopySharesTheSettingsAndIsNotRegistered)
{
    WriteFile(mProgram / "ProgramData" / "local.xml", kSmallLocal);
    IEnvironment* environment = Start();
    {
        // The copy lives in its own block so that its destructor has run before the checks below:
        // it must neither clear the registered instance nor take along the port it changed from
        // 5000 to 6001.
        TestEnvironment copy(*static_cast<TestEnvironment*>(environment));
        EXPECT_EQ(environment, IEnvironment::Instance());
        EXPECT_EQ(environment->DocumentFolder(), copy.DocumentFolder());
        EXPECT_TRUE(copy.SetLocalXmlInt(L"LOCAL/SERVER/PORT", 6001));
    }
    EXPECT_EQ(environment, IEnvironment::Instance());
    EXPECT_EQ(6001, environment->GetLocalXmlInt(L"LOCAL/SERVER/PORT"));
}

// --- first-start copies -----------------------------------------------------------------------

// Which folder's copy of each data file the document folder ends up with. Each source file
// holds the name of its folder, so the result names the winner.
TEST_F(EnvironmentStart, CopyPrecedenceTable)
{
    // The four flags say which places hold the file before the start. The rows fix the order: a
    // file already in the document folder wins, then MV-5293, then MX-5169, then ProgramData.
    struct Case {
        const char* name;
        bool mv, mx, programData, document;
        const char* expected;   // "" for no file
    } cases[] = {
        {"local.xml", true, true, true, false, "MV-5293"},
        {"local.xml", false, true, true, false, "MX-5169"},
        {"local.xml", false, false, true, false, "ProgramData"},
        {"local.xml", true, true, true, true, "document"},
        {"local.xml", false, false, false, false, ""},
        {"tonecurve.csv", true, false, true, false, "MV-5293"},
        {"tonecurve.csv", false, false, true, false, "ProgramData"},
        {"CalibrationData.cal", false, true, false, false, "MX-5169"},
        {"CalibrationData.cal", false, false, true, false, ""},   // never from ProgramData
        {"DefaultCalibrationData.cal", true, true, false, false, "MV-5293"},
        {"DefaultCalibrationData.cal", false, false, true, true, "document"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " expecting " + c.expected);
        std::error_code error;
        // The document folder and both older editions lie below "tervane", so this one removal
        // clears three of the four places; the ProgramData file is removed on its own. Without
        // both, a row would find files of the row before.
        fs::remove_all(mDocuments / "tervane", error);
        fs::remove(mProgram / "ProgramData" / c.name, error);
        if (c.mv)
            WriteFile(OldEdition("MV-5293 Vistrel") / c.name, "MV-5293");
        if (c.mx)
            WriteFile(OldEdition("MX-5169 Vistrel") / c.name, "MX-5169");
        if (c.programData)
            WriteFile(mProgram / "ProgramData" / c.name, "ProgramData");
        if (c.document)
            WriteFile(Vistrel() / c.name, "document");

        // No setting is changed, so Terminate writes nothing and the copied bytes can still name
        // their folder. It also clears the way for the next row's start.
        Start()->Terminate();

        fs::path result = Vistrel() / c.name;
        if (*c.expected)
            EXPECT_EQ(c.expected, ReadFile(result));
        else
            EXPECT_FALSE(fs::exists(result));
    }
}

TEST_F(EnvironmentStart, ALaterStartKeepsTheFirstCopy)
{
    WriteFile(OldEdition("MV-5293 Vistrel") / "local.xml", kSmallLocal);
    Start()->Terminate();
    // Both possible sources change after the first start. A second copy from either would lose the
    // port 5000 and bring in CHANGED or OTHER.
    WriteFile(OldEdition("MV-5293 Vistrel") / "local.xml", "<LOCAL><CHANGED/></LOCAL>");
    WriteFile(mProgram / "ProgramData" / "local.xml", "<LOCAL><OTHER/></LOCAL>");
    IEnvironment* environment = Start();
    EXPECT_EQ(5000, environment->GetLocalXmlInt(L"LOCAL/SERVER/PORT"));
    environment->Terminate();
    std::string kept = ReadFile(Vistrel() / "local.xml");
    EXPECT_NE(std::string::npos, kept.find("<PORT>5000</PORT>"));
    EXPECT_EQ(std::string::npos, kept.find("CHANGED"));
    EXPECT_EQ(std::string::npos, kept.find("OTHER"));
}

TEST_F(EnvironmentStart, ACopyThatFailsIsLoggedAndTheStartGoesOn)
{
    WriteFile(mProgram / "ProgramData" / "local.xml", kSmallLocal);
    WriteFile(mProgram / "ProgramData" / "tonecurve.csv", "curve");
    // A folder where the file belongs cannot be replaced by the copy.
    fs::create_directories(Vistrel() / "local.xml");
    IEnvironment* environment = Start();
    EXPECT_EQ("curve", ReadFile(Vistrel() / "tonecurve.csv"));
    EXPECT_TRUE(fs::is_directory(Vistrel() / "temp" / "thumbnail"));
    std::vector<std::string> log = Lines(ReadFile(Vistrel() / "application.log"));
    // Three lines for the steps of the start and one for the failure, which stands directly below
    // the copy step it belongs to. The tone curve is copied after all, so one failed file does not
    // stop the others.
    ASSERT_EQ(4u, log.size());
    EXPECT_EQ("Environment::Initialize CopyFile", log[0]);
    EXPECT_EQ("Environment::Initialize cannot copy " + (mProgram / "ProgramData" / "local.xml").string() +
                  " to " + (Vistrel() / "local.xml").string(),
              log[1]);
    EXPECT_EQ("Environment::Initialize local.xml", log[3]);
    // With a folder in place of local.xml there are no settings to load, and reads answer empty
    // instead of failing.
    EXPECT_TRUE(environment->GetLocalXmlStr(L"LOCAL/SERVER/PORT").IsEmpty());
}

// --- the log ------------------------------------------------------------------------------

TEST_F(EnvironmentStart, LogHoldsExactlyTheStartLines)
{
    WriteFile(mProgram / "ProgramData" / "local.xml", kSmallLocal);
    Start()->Terminate();
    EXPECT_EQ(
        "Environment::Initialize CopyFile\n"
        "Environment::Initialize Create TempFolder\n"
        "Environment::Initialize local.xml\n",
        ReadFile(Vistrel() / "application.log"));

    // The second start finds the temporary folder and empties the earlier log.
    IEnvironment* environment = Start();
    // The text goes into the file as UTF-8, three bytes for each of the two Japanese characters.
    // The file is read while the environment still runs, so a line must have reached it by the
    // time Log returns.
    environment->Log(L"計測 started");
    EXPECT_EQ(
        "Environment::Initialize CopyFile\n"
        "Environment::Initialize Remove TempFolder\n"
        "Environment::Initialize local.xml\n"
        "\xE8\xA8\x88\xE6\xB8\xAC started\n",
        ReadFile(Vistrel() / "application.log"));
}

// --- the temporary folder ---------------------------------------------------------------------

TEST_F(EnvironmentStart, TempFolderIsEmptiedAndThumbnailMadeAgain)
{
    fs::path temp = Vistrel() / "temp";
    // Leftovers of an earlier run in each form the wipe has to handle: a file at the top, one
    // inside thumbnail, one in nested folders and one that is read-only.
    WriteFile(temp / "excel.bmp", "x");
    WriteFile(temp / "thumbnail" / "a.jpg", "x");
    WriteFile(temp / "deep" / "deeper" / "b.txt", "x");
    WriteFile(temp / "readonly", "x");
    ::chmod((temp / "readonly").c_str(), 0400);
    Start();
    std::vector<std::string> left;
    for (auto& e : fs::recursive_directory_iterator(temp))
        left.push_back(e.path().lexically_relative(temp).string());
    // The listing is recursive, so the single entry also proves that thumbnail itself is empty and
    // was not merely spared.
    EXPECT_EQ(std::vector<std::string>{"thumbnail"}, left);
}

TEST_F(EnvironmentStart, TempWipeNeverFollowsLinks)
{
    fs::path outside = mRoot / "outside";
    WriteFile(outside / "precious.txt", "keep");
    fs::path temp = Vistrel() / "temp";
    fs::create_directories(temp / "sub");
    // Links stand both at the top and inside a subfolder, because a wipe might treat the top
    // entries with care and still follow a link further down.
    fs::create_symlink(outside, temp / "link-to-folder");
    fs::create_symlink(outside / "precious.txt", temp / "link-to-file");
    fs::create_symlink(outside, temp / "sub" / "nested-link");
    Start();
    EXPECT_EQ("keep", ReadFile(outside / "precious.txt"));
    // symlink_status looks at the link itself. A plain exists follows the link and would report on
    // the target instead.
    EXPECT_FALSE(fs::exists(fs::symlink_status(temp / "link-to-folder")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(temp / "link-to-file")));
    EXPECT_FALSE(fs::exists(temp / "sub"));
}

TEST_F(EnvironmentStart, ATempFolderThatIsALinkIsReplacedNotEmptied)
{
    fs::path outside = mRoot / "outside";
    WriteFile(outside / "precious.txt", "keep");
    fs::create_directories(Vistrel());
    fs::create_symlink(outside, Vistrel() / "temp");
    Start();
    EXPECT_EQ("keep", ReadFile(outside / "precious.txt"));
    EXPECT_FALSE(fs::is_symlink(Vistrel() / "temp"));
    EXPECT_TRUE(fs::is_directory(Vistrel() / "temp" / "thumbnail"));
    // If the link had been kept, thumbnail would have been created through it, inside the outside
    // folder.
    EXPECT_FALSE(fs::exists(outside / "thumbnail"));
}

// An entry that cannot be removed (an immutable file: not even root may unlink it) is logged;
// the rest of the folder is emptied and the start goes on.
TEST_F(EnvironmentStart, AnEntryThatCannotBeRemovedIsLoggedAndTheStartGoesOn)
{
    fs::path temp = Vistrel() / "temp";
    WriteFile(temp / "stuck", "x");
    WriteFile(temp / "other", "x");
    int fd = ::open((temp / "stuck").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    int flags = 0;
    // The comma expression adds the flag to those just read before writing them back, so the
    // file's other flags are kept. Either call may fail for lack of support or privilege, and then
    // the test is skipped.
    bool immutable = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                     (flags |= FS_IMMUTABLE_FL, ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
    ::close(fd);
    if (!immutable)
        GTEST_SKIP() << "the file system here cannot make a file immutable";

    WriteFile(mProgram / "ProgramData" / "local.xml", kSmallLocal);
    IEnvironment* environment = Start();
    std::vector<std::string> log = Lines(ReadFile(Vistrel() / "application.log"));

    // The flag comes off before the first assertion that can end the test; otherwise the fixture
    // could not delete its folder afterwards.
    fd = ::open((temp / "stuck").c_str(), O_RDONLY);
    flags &= ~FS_IMMUTABLE_FL;
    ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
    ::close(fd);

    // The usual three lines plus the one for the stuck file, which follows the temporary folder's
    // line at index 2.
    ASSERT_EQ(4u, log.size());
    EXPECT_EQ("Environment::Initialize Remove TempFolder", log[1]);
    EXPECT_EQ("Environment::Initialize cannot remove " + (temp / "stuck").string(), log[2]);
    EXPECT_EQ("Environment::Initialize local.xml", log[3]);
    EXPECT_FALSE(fs::exists(temp / "other"));
    EXPECT_TRUE(fs::is_directory(temp / "thumbnail"));
    EXPECT_EQ(string(L"5000"), environment->GetLocalXmlStr(L"LOCAL/SERVER/PORT"));
}

// --- settings -------------------------------------------------------------------------------

class EnvironmentSettings : public EnvironmentWorld {
protected:
    void SetUp() override
    {
        EnvironmentWorld::SetUp();
        // The file has to lie in ProgramData before Start, since the start copies it from there
        // and loads the copy. The base SetUp comes first because it makes the folders.
        WriteFile(mProgram / "ProgramData" / "local.xml", kSmallLocal);
        mEnvironment = Start();
    }
    // Terminate ends this environment, so a test that starts another one keeps the new pointer in
    // a local variable and leaves this one alone.
    IEnvironment* mEnvironment = nullptr;
};

TEST_F(EnvironmentSettings, MissingKeysReadEmptyAndAreNeverCreated)
{
    // The keys miss in different ways: an unknown child of the root, an unknown leaf, a wrong
    // root, a step below an existing leaf, and no path at all.
    const wchar_t* missing[] = {L"LOCAL/NOSUCH", L"LOCAL/SERVER/NOSUCH", L"NOSUCH/SERVER/PORT",
                                L"LOCAL/SERVER/PORT/DEEPER", L""};
    for (const wchar_t* key : missing) {
        EXPECT_TRUE(mEnvironment->GetLocalXmlStr(key).IsEmpty()) << Utf8(key);
        EXPECT_EQ(0, mEnvironment->GetLocalXmlInt(key));
        // A write to a missing key is refused and reported as false, not answered by creating the
        // element. The read below confirms it, and the saved file is searched for the names after
        // Terminate.
        EXPECT_FALSE(mEnvironment->SetLocalXmlStr(key, L"7")) << Utf8(key);
        EXPECT_FALSE(mEnvironment->SetLocalXmlInt(key, 7));
        EXPECT_TRUE(mEnvironment->GetLocalXmlStr(key).IsEmpty()) << Utf8(key);
    }
    // A null key behaves like a missing one, for reading and for writing.
    EXPECT_TRUE(mEnvironment->GetLocalXmlStr(nullptr).IsEmpty());
    EXPECT_FALSE(mEnvironment->SetLocalXmlStr(nullptr, L"7"));
    mEnvironment->Terminate();
    std::string saved = ReadFile(Vistrel() / "local.xml");
    EXPECT_EQ(std::string::npos, saved.find("NOSUCH"));
    EXPECT_EQ(std::string::npos, saved.find("DEEPER"));
}

TEST_F(EnvironmentSettings, ValuesRoundTripAndReachTheFileAtTerminate)
{
    EXPECT_EQ(string(L"127.0.0.1"), mEnvironment->GetLocalXmlStr(L"LOCAL/SERVER/ADDRESS"));
    EXPECT_EQ(5000, mEnvironment->GetLocalXmlInt(L"LOCAL/SERVER/PORT"));
    EXPECT_TRUE(mEnvironment->SetLocalXmlInt(L"LOCAL/SERVER/PORT", -5));
    EXPECT_EQ(-5, mEnvironment->GetLocalXmlInt(L"LOCAL/SERVER/PORT"));
    // An empty element takes a text.
    EXPECT_TRUE(mEnvironment->GetLocalXmlStr(L"LOCAL/INITIALIZE/LOCALPATH").IsEmpty());
    // Japanese text checks the way through the file's encoding as well: it is read back once from
    // memory and once more after a restart.
    EXPECT_TRUE(mEnvironment->SetLocalXmlStr(L"LOCAL/INITIALIZE/LOCALPATH", L"/home/ユーザー/画像"));
    EXPECT_EQ(string(L"/home/ユーザー/画像"), mEnvironment->GetLocalXmlStr(L"LOCAL/INITIALIZE/LOCALPATH"));
    // Nothing is written before Terminate.
    EXPECT_EQ(kSmallLocal, ReadFile(Vistrel() / "local.xml"));
    mEnvironment->Terminate();
    EXPECT_EQ(nullptr, IEnvironment::Instance());

    // A new environment has only the file to go by, so these values prove what Terminate wrote.
    // LANG was not touched and must come through the rewrite unchanged.
    IEnvironment* again = Start();
    EXPECT_EQ(-5, again->GetLocalXmlInt(L"LOCAL/SERVER/PORT"));
    EXPECT_EQ(string(L"/home/ユーザー/画像"), again->GetLocalXmlStr(L"LOCAL/INITIALIZE/LOCALPATH"));
    EXPECT_EQ(1, again->GetLocalXmlInt(L"LOCAL/INITIALIZE/LANG"));
}

// Each thread writes and reads back its own key; without the lock one thread's selection of an
// element could be used by another's read or write.
class EnvironmentSettingsThreads : public EnvironmentSettings {};

TEST_F(EnvironmentSettingsThreads, WorkerThreadsReadAndWriteSafely)
{
    // One key for each thread: as no other thread writes it, a value that reads back differently
    // can only come from mixed-up access.
    const wchar_t* keys[] = {L"LOCAL/SERVER/PORT", L"LOCAL/SERVER/ADDRESS", L"LOCAL/INITIALIZE/LANG",
                             L"LOCAL/INITIALIZE/LOCALPATH"};
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i) {
                // The ranges do not overlap, as i stays below 2000: thread 2 writes 200000 to
                // 201999, so a value from another thread cannot pass for its own.
                int value = t * 100000 + i;
                mEnvironment->SetLocalXmlInt(keys[t], value);
                if (mEnvironment->GetLocalXmlInt(keys[t]) != value)
                    ++wrong;
                mEnvironment->Log(L"line");
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(0, wrong.load());
    std::vector<std::string> log = Lines(ReadFile(Vistrel() / "application.log"));
    // Three start lines and 2000 from each of four threads make 8003. A lost line, or two run
    // together, would lower the count.
    EXPECT_EQ(3u + 4 * 2000, log.size());
}

TEST_F(EnvironmentSettings, AnUnreadableSettingsFileIsNeverWrittenOver)
{
    mEnvironment->Terminate();
    const std::string broken = "<LOCAL><SERVER><PORT>5000</PORT>";   // cut short
    WriteFile(Vistrel() / "local.xml", broken);
    IEnvironment* environment = Start();
    EXPECT_TRUE(environment->GetLocalXmlStr(L"LOCAL/SERVER/PORT").IsEmpty());
    // With nothing loaded there is no element to set, so the write is refused and Terminate has no
    // reason to replace the user's damaged file, which might still be repaired by hand.
    EXPECT_FALSE(environment->SetLocalXmlStr(L"LOCAL/SERVER/PORT", L"1"));
    environment->Terminate();
    EXPECT_EQ(broken, ReadFile(Vistrel() / "local.xml"));
}

// The permission bits without the file type. A path that cannot be read gives 0, which matches
// none of the expected modes, so a missing file fails the check too.
mode_t Mode(const fs::path& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

// local.xml keeps the password's hash and the lens-file key: it and its folder are the user's
// alone, also when the installed defaults, an older edition's file or an older start left them
// readable by others.
TEST_F(EnvironmentSettings, TheSettingsFileAndItsFolderAreTheUsersAlone)
{
    mEnvironment->Terminate();
    ::chmod(Vistrel().c_str(), 0755);
    ::chmod((Vistrel() / "local.xml").c_str(), 0644);
    IEnvironment* environment = Start();
    // Nothing has been saved yet, so it is the start itself that tightens the modes of what it
    // finds.
    EXPECT_EQ(Mode(Vistrel()), 0700u);
    EXPECT_EQ(Mode(Vistrel() / "local.xml"), 0600u);
    ::chmod((Vistrel() / "local.xml").c_str(), 0644);
    // The file was opened up again above while the environment runs. The changed setting is needed
    // to make Terminate write at all, and that write must set 0600 by itself.
    ASSERT_TRUE(environment->SetLocalXmlInt(L"LOCAL/SERVER/PORT", 6000));
    environment->Terminate();
    EXPECT_EQ(Mode(Vistrel() / "local.xml"), 0600u) << "written readable by others";
    EXPECT_NE(std::string::npos, ReadFile(Vistrel() / "local.xml").find("6000"));
}

// A settings file that cannot be written says so to the caller, which tells the user; the old
// file stays, and the end does not write it once more over a save that succeeded.
TEST_F(EnvironmentSettings, ASaveThatFailsSaysSoAndKeepsTheOldFile)
{
    ASSERT_TRUE(mEnvironment->SetLocalXmlInt(L"LOCAL/SERVER/PORT", 6000));
    // A folder in the file's place: the rename cannot replace it, as a full disk refuses the
    // write.
    fs::rename(Vistrel() / "local.xml", mRoot / "kept.xml");
    fs::create_directories(Vistrel() / "local.xml" / "inside");
    EXPECT_FALSE(mEnvironment->SaveSettings());
    fs::remove_all(Vistrel() / "local.xml");
    fs::rename(mRoot / "kept.xml", Vistrel() / "local.xml");
    EXPECT_EQ(kSmallLocal, ReadFile(Vistrel() / "local.xml"));

    // The failed save must leave the change pending. If it counted as saved, this second call
    // would have nothing to write and 6000 would be lost.
    EXPECT_TRUE(mEnvironment->SaveSettings());
    EXPECT_NE(std::string::npos, ReadFile(Vistrel() / "local.xml").find("6000"));
    // The file is put back to the old content behind the environment's back, so that a needless
    // write at Terminate would show as 6000 in it.
    WriteFile(Vistrel() / "local.xml", kSmallLocal);
    mEnvironment->Terminate();
    EXPECT_EQ(kSmallLocal, ReadFile(Vistrel() / "local.xml")) << "saved again with nothing set since";
    // Neither the failed save nor the good one may leave its temporary file in the user's folder.
    for (const fs::directory_entry& entry : fs::directory_iterator(Vistrel()))
        EXPECT_EQ(std::string::npos, entry.path().filename().string().find(".tmp-")) << entry.path();
}

TEST_F(EnvironmentSettings, LookupWithoutLanguageReturnsTheKeyItself)
{
    const wchar_t* key = L"ファイル名";
    // The key is itself the text to show, so without a language the user still sees a readable
    // name and not an empty one.
    EXPECT_EQ(key, mEnvironment->Lookup(key));
}

}  // namespace
}  // namespace zel::test
