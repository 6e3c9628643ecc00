// The edit password: checking and changing it, its salted hash in the settings, and the
// plain-text value an administrator may have written there.

#include "tests/calibration/calibration_fixture.h"

namespace zel::test {
namespace {

const wchar_t* kWrong = L"パスワードが違います";
const wchar_t* kInvalid = L"正しいユーザパスワードを入力してください";

class Password : public CalibrationWorld {
protected:
    tools::string Stored() const { return IEnvironment::Instance()->GetLocalXmlStr(calibration::Manager::kPasswordKey); }

    // Past any wait after a wrong password.
    void Later() { mManager->Advance(std::chrono::milliseconds(calibration::Manager::kLongestWaitMs)); }

    // A check once any wait after a wrong password is over.
    bool Check(const wchar_t* password)
    {
        Later();
        tools::string message;
        const bool ok = M().Password(password, message);
        EXPECT_EQ(ok, message.IsEmpty());
        if (!ok) {
            EXPECT_EQ(tools::string(kWrong), message);
        }
        return ok;
    }
};

TEST_F(Password, ChangeTable)
{
    struct Case {
        const char* name;
        const wchar_t* current;
        const wchar_t* password;
        const wchar_t* repeat;
        const wchar_t* message;   // null: accepted
        bool rightCurrent;
    } cases[] = {
        {"wrong current", L"nope", L"new", L"new", kWrong, false},
        {"empty current", L"", L"new", L"new", kWrong, false},
        {"mismatched repetition", L"secret", L"new", L"New", kWrong, true},
        {"same as current", L"secret", L"secret", L"secret", kInvalid, true},
        {"empty new", L"secret", L"", L"", kInvalid, true},
        {"null new", L"secret", nullptr, nullptr, kInvalid, true},
        {"correct", L"secret", L"n3w パス", L"n3w パス", nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start("secret", "");
        tools::string message = L"left over";
        const bool ok = M().Password(c.current, c.password, c.repeat, message);
        EXPECT_EQ(c.message == nullptr, ok);
        EXPECT_EQ(tools::string(c.message ? c.message : L""), message);
        if (ok) {
            EXPECT_TRUE(Stored().View().starts_with(L"$argon2id$")) << "stored as a hash";
            EXPECT_EQ(std::wstring::npos, Stored().View().find(L"n3w"));
            EXPECT_TRUE(Check(c.password));
            EXPECT_FALSE(Check(L"secret"));
            EXPECT_FALSE(Check(Stored().Safe())) << "the hash is no password";
        } else if (c.rightCurrent) {
            // A refused change stores no new password; the right current one is kept as its
            // hash from then on.
            EXPECT_TRUE(Stored().View().starts_with(L"$argon2id$"));
            EXPECT_TRUE(Check(L"secret"));
            EXPECT_FALSE(Check(L"new"));
        } else {
            EXPECT_EQ(tools::string(L"secret"), Stored()) << "a refused change stores nothing";
        }
    }
}

// A plain-text value of an older settings file is compared exactly and kept as its hash from
// its first right entry on: the clear text never reaches the file again. The hash is salted,
// so the same password never gives the same stored text twice.
TEST_F(Password, APlainTextValueIsKeptAsItsHashFromItsFirstRightEntry)
{
    Start("Legacy", "");
    EXPECT_FALSE(Check(L"legacy"));
    EXPECT_FALSE(Check(L"Legacy "));
    EXPECT_EQ(tools::string(L"Legacy"), Stored()) << "no right entry yet";
    EXPECT_TRUE(Check(L"Legacy"));
    const tools::string first = Stored();
    EXPECT_TRUE(first.View().starts_with(L"$argon2id$")) << "kept in clear";
    EXPECT_TRUE(Check(L"Legacy"));
    EXPECT_FALSE(Check(L"legacy"));
    EXPECT_FALSE(Check(first.Safe())) << "the hash is no password";
    const fs::path local = mRoot / "Documents" / "tervane" / "Vistrel" / "local.xml";
    ASSERT_TRUE(IEnvironment::Instance()->SaveSettings());
    EXPECT_EQ(std::string::npos, ReadFile(local).find("Legacy"));

    tools::string message;
    Later();
    ASSERT_TRUE(M().Password(L"Legacy", L"Next", L"Next", message));
    EXPECT_FALSE(Check(L"Legacy"));
    EXPECT_TRUE(Check(L"Next"));
    const tools::string next = Stored();
    ASSERT_TRUE(M().Password(L"Next", L"Other", L"Other", message));
    ASSERT_TRUE(M().Password(L"Other", L"Next", L"Next", message));
    EXPECT_NE(next, Stored());
    EXPECT_TRUE(Check(L"Next"));
}

// After each wrong password the next is taken only once a wait has passed, doubling from 1 s
// up to 30 s; one given during the wait is refused unchecked (the right one too) and does not
// lengthen it; a right one after the wait ends the series. A wrong current password of a
// change counts, a repetition that differs does not. Each wrong one is logged, never its text.
TEST_F(Password, EachWrongPasswordMakesTheNextWaitLongerAndIsLoggedWithoutItsText)
{
    using std::chrono::milliseconds;
    Start("secret", "");
    const tools::string waiting = tools::string::Formatter(calibration::Manager::kWaitKey, 1);
    tools::string message;
    for (int wait : {1000, 2000, 4000, 8000, 16000, 30000, 30000}) {
        SCOPED_TRACE(wait);
        EXPECT_FALSE(M().Password(L"guess-Ä1", message));
        EXPECT_EQ(tools::string(kWrong), message);
        EXPECT_EQ(wait, M().PasswordWait());
        mManager->Advance(milliseconds(wait - 1));
        EXPECT_FALSE(M().Password(L"secret", message)) << "taken during the wait";
        EXPECT_EQ(waiting, message);
        EXPECT_FALSE(M().Password(L"secret", L"other", L"other", message));
        EXPECT_EQ(waiting, message);
        EXPECT_EQ(1, M().PasswordWait());
        mManager->Advance(milliseconds(1));
        EXPECT_EQ(0, M().PasswordWait());
    }
    EXPECT_TRUE(M().Password(L"secret", message)) << message.Safe();
    EXPECT_EQ(0, M().PasswordWait());
    EXPECT_FALSE(M().Password(L"secret", L"a", L"b", message));
    EXPECT_EQ(0, M().PasswordWait()) << "a repetition that differs is no guess";
    EXPECT_FALSE(M().Password(L"guess-Ä1", L"a", L"a", message));
    EXPECT_EQ(1000, M().PasswordWait()) << "the series starts again";

    const std::string log = ReadFile(mRoot / "Documents" / "tervane" / "Vistrel" / "application.log");
    size_t wrong = 0;
    for (size_t at = log.find("wrong password"); at != std::string::npos; at = log.find("wrong password", at + 1))
        ++wrong;
    EXPECT_EQ(8u, wrong) << log;
    EXPECT_EQ(std::string::npos, log.find("guess")) << log;
    EXPECT_EQ(std::string::npos, log.find("secret")) << log;
}

TEST_F(Password, AFreshInstallationOpensWithTheEmptyPasswordUntilOneIsSet)
{
    // Nothing stored: only the empty password opens, so that the user can set one.
    EXPECT_TRUE(Stored().IsEmpty());
    EXPECT_TRUE(Check(L""));
    EXPECT_TRUE(Check(nullptr));
    EXPECT_FALSE(Check(L"mine"));
    tools::string message;
    Later();
    EXPECT_FALSE(M().Password(L"other", L"mine", L"mine", message));
    EXPECT_EQ(tools::string(kWrong), message);
    EXPECT_TRUE(Stored().IsEmpty());

    Later();
    EXPECT_TRUE(M().Password(L"", L"mine", L"mine", message)) << message.Safe();
    EXPECT_FALSE(Stored().IsEmpty());
    EXPECT_TRUE(Check(L"mine"));
    EXPECT_FALSE(Check(L""));
}

// A change the settings cannot keep reports failure, and the old password still holds.
TEST_F(Password, ChangeThatCannotBeStoredFails)
{
    Start("secret", "");
    mManager->storeFails = true;
    tools::string message;
    EXPECT_FALSE(M().Password(L"secret", L"new", L"new", message));
    EXPECT_EQ(tools::string(L"パスワードを保存できません"), message);
    EXPECT_EQ(tools::string(L"secret"), Stored());
    EXPECT_TRUE(Check(L"secret"));
    EXPECT_FALSE(Check(L"new"));
}

// The program's own cost: libsodium's interactive limits, readable from the stored text.
TEST_F(Password, StoredHashUsesTheInteractiveLimits)
{
    Start("secret", "");
    mManager->interactiveHash = true;
    tools::string message;
    ASSERT_TRUE(M().Password(L"secret", L"strong", L"strong", message));
    EXPECT_NE(std::wstring::npos, Stored().View().find(L"$m=65536,t=2,p=1$"));
    EXPECT_TRUE(Check(L"strong"));
}

}  // namespace
}  // namespace zel::test
