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

    bool Check(const wchar_t* password)
    {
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
    } cases[] = {
        {"wrong current", L"nope", L"new", L"new", kWrong},
        {"empty current", L"", L"new", L"new", kWrong},
        {"mismatched repetition", L"secret", L"new", L"New", kWrong},
        {"same as current", L"secret", L"secret", L"secret", kInvalid},
        {"empty new", L"secret", L"", L"", kInvalid},
        {"null new", L"secret", nullptr, nullptr, kInvalid},
        {"correct", L"secret", L"n3w パス", L"n3w パス", nullptr},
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
        } else {
            EXPECT_EQ(tools::string(L"secret"), Stored()) << "a refused change stores nothing";
        }
    }
}

// A plain-text value is compared exactly and replaced by its hash at the next change; the
// hash is salted, so the same password never gives the same stored text twice.
TEST_F(Password, PlainTextValueIsAcceptedThenReplaced)
{
    Start("Legacy", "");
    EXPECT_TRUE(Check(L"Legacy"));
    EXPECT_FALSE(Check(L"legacy"));
    EXPECT_FALSE(Check(L"Legacy "));
    tools::string message;
    ASSERT_TRUE(M().Password(L"Legacy", L"Next", L"Next", message));
    const tools::string first = Stored();
    EXPECT_FALSE(Check(L"Legacy"));
    EXPECT_TRUE(Check(L"Next"));
    ASSERT_TRUE(M().Password(L"Next", L"Other", L"Other", message));
    ASSERT_TRUE(M().Password(L"Other", L"Next", L"Next", message));
    EXPECT_NE(first, Stored());
    EXPECT_TRUE(Check(L"Next"));
}

TEST_F(Password, AFreshInstallationOpensWithTheEmptyPasswordUntilOneIsSet)
{
    // Nothing stored: only the empty password opens, so that the user can set one.
    EXPECT_TRUE(Stored().IsEmpty());
    EXPECT_TRUE(Check(L""));
    EXPECT_TRUE(Check(nullptr));
    EXPECT_FALSE(Check(L"mine"));
    tools::string message;
    EXPECT_FALSE(M().Password(L"other", L"mine", L"mine", message));
    EXPECT_EQ(tools::string(kWrong), message);
    EXPECT_TRUE(Stored().IsEmpty());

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
