#include "tools/file/savefile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tools/converter.h"
#include "tools/file/fileops.h"

namespace {

namespace fs = std::filesystem;
using namespace zel::tools::file;

std::string Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Write(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The pipes of the save that the child process holds at its first write past 4 KiB.
int gStopped = -1;
int gResume = -1;

void HoldTheSave(int)
{
    const char stopped = 's';
    (void)!::write(gStopped, &stopped, 1);
    char resume = 0;
    (void)!::read(gResume, &resume, 1);
}

// A child process saving bytes to target, held in the middle of its save: the file size limit
// stops its write at 4 KiB, so its temporary file is there, partly written and locked. The
// parent then kills it (a killed save) or lets it go on (its save then fails on the limit).
class HeldSave {
public:
    HeldSave(const fs::path& target, const std::string& bytes)
    {
        int stopped[2];
        int resume[2];
        if (::pipe(stopped) != 0 || ::pipe(resume) != 0)
            return;
        mPid = ::fork();
        if (mPid == 0) {
            gStopped = stopped[1];
            gResume = resume[0];
            struct sigaction action {};
            action.sa_handler = &HoldTheSave;
            ::sigaction(SIGXFSZ, &action, nullptr);
            const struct rlimit core {0, 0};
            ::setrlimit(RLIMIT_CORE, &core);
            const struct rlimit size {4096, 4096};
            ::setrlimit(RLIMIT_FSIZE, &size);
            const bool saved = SaveWhole(target.string(), bytes.data(), bytes.size());
            ::_exit(saved ? 0 : 1);
        }
        ::close(stopped[1]);
        ::close(resume[0]);
        mStopped = stopped[0];
        mResume = resume[1];
        char byte = 0;
        mHeld = mPid > 0 && ::read(mStopped, &byte, 1) == 1;
    }
    ~HeldSave()
    {
        if (mPid > 0 && !mDone)
            Kill();
        ::close(mStopped);
        ::close(mResume);
    }

    bool Held() const { return mHeld; }
    void Kill()
    {
        ::kill(mPid, SIGKILL);
        Reap();
    }
    // Lets the save go on; its exit status (1: the save failed).
    int Resume()
    {
        const char byte = 'r';
        (void)!::write(mResume, &byte, 1);
        return Reap();
    }

private:
    int Reap()
    {
        int status = 0;
        ::waitpid(mPid, &status, 0);
        mDone = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    pid_t mPid = -1;
    int mStopped = -1;
    int mResume = -1;
    bool mHeld = false;
    bool mDone = false;
};

class SaveFile : public testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/zel-savefile-XXXXXX";
        ASSERT_NE(nullptr, ::mkdtemp(pattern));
        mFolder = pattern;
        mTarget = mFolder / "local.xml";
        Write(mTarget, "<LOCAL>whole</LOCAL>");
        mBig.assign(1 << 20, 'x');
    }
    void TearDown() override
    {
        std::error_code error;
        fs::remove_all(mFolder, error);
    }

    // The temporary files beside target.
    std::vector<std::string> Leftovers(const fs::path& target) const
    {
        std::vector<std::string> names;
        const std::string prefix = target.filename().string() + ".tmp-";
        for (const auto& entry : fs::directory_iterator(mFolder))
            if (entry.path().filename().string().rfind(prefix, 0) == 0)
                names.push_back(entry.path().filename().string());
        return names;
    }

    // Saves held at once (each leaves the others' locked files alone), then killed.
    void KilledSaves(const fs::path& target, int count)
    {
        std::vector<std::unique_ptr<HeldSave>> saves;
        for (int i = 0; i < count; ++i) {
            saves.push_back(std::make_unique<HeldSave>(target, mBig));
            ASSERT_TRUE(saves.back()->Held());
        }
        for (auto& save : saves)
            save->Kill();
    }

    fs::path mFolder;
    fs::path mTarget;
    std::string mBig;
};

// Saves killed midway leave their temporary files and the whole old target; the next save of
// that target, by SaveWhole or by a copy onto it, removes them and leaves other targets' alone.
TEST_F(SaveFile, NextSaveOfTheTargetRemovesWhatKilledSavesLeft)
{
    struct Case {
        const char* what;
        std::function<bool(const fs::path& target, const fs::path& folder)> save;
    } cases[] = {
        {"SaveWhole",
         [](const fs::path& target, const fs::path&) {
             const std::string bytes = "<LOCAL>new</LOCAL>";
             return SaveWhole(target.string(), bytes.data(), bytes.size());
         }},
        {"Copy",
         [](const fs::path& target, const fs::path& folder) {
             Write(folder / "source.xml", "<LOCAL>new</LOCAL>");
             zel::tools::file::Copy(zel::tools::string::converter::Unicode((folder / "source.xml").string()),
                                    zel::tools::string::converter::Unicode(target.string()));
             return true;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write(mTarget, "<LOCAL>whole</LOCAL>");
        const fs::path other = mFolder / "tonecurve.csv";
        KilledSaves(mTarget, 3);
        KilledSaves(other, 1);
        ASSERT_EQ(Leftovers(mTarget).size(), 3u);
        EXPECT_EQ(Read(mTarget), "<LOCAL>whole</LOCAL>");

        ASSERT_TRUE(c.save(mTarget, mFolder));
        EXPECT_EQ(Read(mTarget), "<LOCAL>new</LOCAL>");
        EXPECT_TRUE(Leftovers(mTarget).empty());
        EXPECT_EQ(Leftovers(other).size(), 1u);

        // The environment's start sweeps the whole folder.
        EXPECT_EQ(RemoveSaveLeftoversIn(mFolder.string()), 1u);
        EXPECT_TRUE(Leftovers(other).empty());
    }
}

// A save still running holds its temporary file: another save of the target leaves it, and the
// running save then ends as it would have (here failing on the size limit, removing its file).
TEST_F(SaveFile, ASaveInProgressKeepsItsTemporaryFile)
{
    HeldSave running(mTarget, mBig);
    ASSERT_TRUE(running.Held());
    ASSERT_EQ(Leftovers(mTarget).size(), 1u);

    const std::string bytes = "<LOCAL>meanwhile</LOCAL>";
    ASSERT_TRUE(SaveWhole(mTarget.string(), bytes.data(), bytes.size()));
    EXPECT_EQ(RemoveSaveLeftovers(mTarget.string()), 0u);
    EXPECT_EQ(RemoveSaveLeftoversIn(mFolder.string()), 0u);
    EXPECT_EQ(Leftovers(mTarget).size(), 1u);

    EXPECT_EQ(running.Resume(), 1);
    EXPECT_TRUE(Leftovers(mTarget).empty());
    EXPECT_EQ(Read(mTarget), bytes);
}

// Only names a save makes count as its temporary files.
TEST_F(SaveFile, OnlySaveTemporaryNamesAreSwept)
{
    const char* kept[] = {"local.xml.tmp-", "local.xml.tmp-12345", "local.xml.tmp-1234567", "local.xml.tmp-12.456",
                          "local.xml.bak", "notes.txt", "local.xml"};
    for (const char* name : kept)
        Write(mFolder / name, "user's");
    Write(mFolder / "local.xml.tmp-a1B2c3", "left");
    fs::create_directory(mFolder / "old.tmp-abcdef");
    fs::create_symlink(mTarget, mFolder / "link.tmp-abcdef");

    EXPECT_EQ(RemoveSaveLeftoversIn(mFolder.string()), 1u);
    for (const char* name : kept)
        EXPECT_TRUE(fs::exists(mFolder / name)) << name;
    EXPECT_FALSE(fs::exists(mFolder / "local.xml.tmp-a1B2c3"));
    EXPECT_TRUE(fs::is_directory(mFolder / "old.tmp-abcdef"));
    EXPECT_TRUE(fs::is_symlink(mFolder / "link.tmp-abcdef"));
    EXPECT_EQ(Read(mTarget), "user's");
}

}  // namespace
