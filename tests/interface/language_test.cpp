/*
 * Runs the language object in a scratch environment whose settings and message file the tests
 * write themselves. StartLanguage writes local.xml, starts the environment, attaches a
 * TestLanguage and initialises it, so message files and resource bundles must be in place before
 * that call. The checks then follow what Initialize set up: the chosen language, the lookup table,
 * the registered bundle, and Qt's translations and default locale. Tests that go through several
 * cases terminate the environment at the end of each round, so that the next one starts from
 * nothing.
 */
#include "interface/ILanguage.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QResource>

#include <gtest/gtest.h>

#include "tests/fakes/TestApplication.h"
#include "tests/interface/environment_fixture.h"

namespace zel::test {
namespace {

using tools::string;

// Replaces the question about the system's language with a fixed answer, so that the results do
// not depend on the machine running the tests.
class TestLanguage : public ILanguage {
public:
    explicit TestLanguage(bool japaneseSystem) : mJapaneseSystem(japaneseSystem) {}

protected:
    bool _SystemLanguageIsJapanese() const override { return mJapaneseSystem; }

private:
    bool mJapaneseSystem;
};

// Turns UTF-8 text into the bytes of a UTF-16LE file with its byte order mark: "A" becomes FF FE
// 41 00.
std::string Utf16File(const std::string& utf8)
{
    std::vector<uint8_t> bytes = tools::string::converter::ToUtf16LE(Wide(utf8).Safe());
    // The mark contains no zero byte, so it can be built from a literal. The converted text does
    // contain zeros and is copied by its iterators, since a C string would end at the first one.
    return std::string("\xFF\xFE") + std::string(bytes.begin(), bytes.end());
}

// Holds the environment of the latest StartLanguage call. A test that calls it again terminates
// the previous environment first.
class LanguageWorld : public EnvironmentWorld {
protected:
    // Starts an environment whose local.xml holds `lang` (nullptr: no LANG element), then a
    // language object on it.
    TestLanguage* StartLanguage(const char* lang, bool japaneseSystem)
    {
        std::string xml = "<LOCAL><INITIALIZE>";
        // A null `lang` leaves the element out altogether, which is a different case from a LANG
        // of 0.
        if (lang)
            xml += std::string("<LANG>") + lang + "</LANG>";
        xml += "</INITIALIZE></LOCAL>";
        WriteFile(mProgram / "ProgramData" / "local.xml", xml);
        mEnvironment = static_cast<TestEnvironment*>(Start());
        auto* language = new TestLanguage(japaneseSystem);
        // The tests never delete the language object; they reach it through the environment and
        // end it with the environment's Terminate.
        mEnvironment->SetLanguage(language);
        language->Initialize();
        return language;
    }

    // Writes the bytes as given, so the caller supplies the byte order mark and the encoding.
    void WriteMessages(const std::string& bytes)
    {
        WriteFile(mProgram / "resource" / "message" / "message-Tervane.txt", bytes);
    }

    TestEnvironment* mEnvironment = nullptr;
};

TEST_F(LanguageWorld, ChoiceTable)
{
    // 1 and 2 fix the language whatever the system speaks. 0, a missing element and the unknown
    // values 3 and x fall back to the system's language, so "0" on a system that is not Japanese
    // gives English.
    struct Case {
        const char* lang;   // nullptr: no element
        bool japaneseSystem;
        ILanguage::eLang expected;
    } cases[] = {
        {"1", true, ILanguage::JPN},  {"1", false, ILanguage::JPN},
        {"2", true, ILanguage::ENG},  {"2", false, ILanguage::ENG},
        {"0", true, ILanguage::JPN},  {"0", false, ILanguage::ENG},
        {nullptr, true, ILanguage::JPN}, {nullptr, false, ILanguage::ENG},
        {"3", true, ILanguage::JPN},  {"x", false, ILanguage::ENG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("LANG ") + (c.lang ? c.lang : "missing") +
                     (c.japaneseSystem ? ", Japanese system" : ", other system"));
        std::error_code error;
        // The user's copy of local.xml from the previous round would be read in place of the file
        // written next, and the later cases would repeat the first one's LANG.
        fs::remove_all(mDocuments / "tervane", error);
        ILanguage* language = StartLanguage(c.lang, c.japaneseSystem);
        EXPECT_EQ(c.expected, language->SelectLanguage());
        EXPECT_STREQ(c.expected == ILanguage::JPN ? L"日本語" : L"English", language->SelectLanguageName());
        EXPECT_EQ(language, mEnvironment->Language());
        mEnvironment->Terminate();
    }
}

// The rows of a message file and what each key reads as, in both languages.
const char* kMessages =
    "#,KEY,JPN,ENG\r\n"
    ",開く,開く,Open\r\n"
    "comment,隠れ,隠れた,Hidden\r\n"
    ",改行,一行目\\n二行目,first\\nsecond\r\n"
    ",逆斜線,a\\tb,c\\\\d\r\n"
    ",二度,最初,first\r\n"
    ",二度,後,later\r\n"
    ",空,,\r\n"
    ",英語だけ,,English only\r\n"
    ",短い\r\n"
    "\r\n"
    ",後の行,後の行,Later row\r\n";

TEST_F(LanguageWorld, MessageFileRules)
{
    // The backslashes are doubled for C++ here as in kMessages. "c\\\\d" stands for c, two
    // backslashes and d in the file, and Lookup returns both backslashes, while the two characters
    // backslash and n come back as one line break.
    struct Case {
        const char* key;
        const char* japanese;   // nullptr: the key itself comes back
        const char* english;
    } cases[] = {
        {"開く", "開く", "Open"},
        {"隠れ", nullptr, nullptr},                  // a comment row adds nothing
        {"改行", "一行目\n二行目", "first\nsecond"},  // backslash-n is a line break
        {"逆斜線", "a\\tb", "c\\\\d"},               // any other backslash stays
        {"二度", "後", "later"},                     // the later row wins
        {"空", nullptr, nullptr},                    // an empty cell: no entry
        {"英語だけ", nullptr, "English only"},
        {"短い", nullptr, nullptr},                  // a short row: an empty cell
        {"後の行", "後の行", "Later row"},           // rows after a short one still load
        {"KEY", nullptr, nullptr},                   // the header is no entry
        {"無い", nullptr, nullptr},
    };
    // Two encodings and two languages give four rounds over the same rows, so the rules must hold
    // independently of how the file is stored.
    for (bool utf16 : {true, false}) {
        for (const char* lang : {"1", "2"}) {
            SCOPED_TRACE(std::string(utf16 ? "UTF-16LE" : "UTF-8") + " file, LANG " + lang);
            std::error_code error;
            fs::remove_all(mDocuments / "tervane", error);
            WriteMessages(utf16 ? Utf16File(kMessages) : "\xEF\xBB\xBF" + std::string(kMessages));
            ILanguage* language = StartLanguage(lang, false);
            bool english = language->SelectLanguage() == ILanguage::ENG;
            for (const Case& c : cases) {
                // The key stays in a variable because Lookup may return this very pointer, which
                // must remain valid for the comparisons.
                string key = Wide(c.key);
                const wchar_t* text = language->Lookup(key.Safe());
                const char* expected = english ? c.english : c.japanese;
                // A key without an entry is recognised by its pointer: Lookup must hand back the
                // argument itself, not an equal text. Found texts are compared by content instead.
                if (expected)
                    EXPECT_EQ(Wide(expected), string(text)) << c.key;
                else
                    EXPECT_EQ(key.Safe(), text) << c.key << " should come back as itself";
                // The environment forwards to the same table.
                EXPECT_EQ(text, mEnvironment->Lookup(key.Safe()));
            }
            mEnvironment->Terminate();
        }
    }
}

TEST_F(LanguageWorld, AHeaderWithoutTheCodeReadsTheEnglishColumn)
{
    // No header cell reads JPN, so the text comes from index 3 counted from 0, where the usual
    // header has ENG. In this row that cell is 二, neither the first nor the last text. The choice
    // itself stays Japanese, as the next check shows.
    WriteMessages("\xEF\xBB\xBF#,KEY,XXX,YYY,ZZZ\r\n,開く,一,二,三\r\n");
    ILanguage* language = StartLanguage("1", true);
    EXPECT_EQ(ILanguage::JPN, language->SelectLanguage());
    EXPECT_STREQ(L"二", language->Lookup(L"開く"));
}

TEST_F(LanguageWorld, AMissingFileLeavesEveryKeyItself)
{
    // No message file was written, and the start must still succeed. Both comparisons are between
    // pointers, so an equal copy of the key would fail.
    ILanguage* language = StartLanguage("2", false);
    const wchar_t* key = L"COMMENT_MSG_0001";
    EXPECT_EQ(key, language->Lookup(key));
    EXPECT_EQ(key, mEnvironment->Lookup(key));
}

TEST_F(LanguageWorld, TerminateEmptiesTheTable)
{
    // The rows end in a bare line feed here, while kMessages uses carriage return and line feed;
    // both must load.
    WriteMessages("\xEF\xBB\xBF#,KEY,JPN,ENG\n,開く,開く,Open\n");
    ILanguage* language = StartLanguage("2", false);
    EXPECT_STREQ(L"Open", language->Lookup(L"開く"));
    // Lookup may still be called after Terminate. It finds no entry and returns the key's own
    // pointer, not a text from the emptied table.
    language->Terminate();
    const wchar_t* key = L"開く";
    EXPECT_EQ(key, language->Lookup(key));
}

// The bundle of the chosen language, built into the program folder, is registered at start.
TEST_F(LanguageWorld, TheChosenBundleIsRegistered)
{
    // Checked before the loop, so that a bundle that was not built is reported by name instead of
    // as a failed copy.
    for (const char* name : {"Measure.Jpn.rcc", "Measure.Eng.rcc"})
        ASSERT_TRUE(fs::exists(BuildProgramFolder() / name)) << name << " is not built";
    for (auto [lang, code, file] : {std::tuple{"1", "JPN", "Measure.Jpn.rcc"},
                                    std::tuple{"2", "ENG", "Measure.Eng.rcc"}}) {
        SCOPED_TRACE(code);
        // The bundle has to lie in the program folder before StartLanguage, because it is
        // registered during that call.
        fs::copy_file(BuildProgramFolder() / file, mProgram / file,
                      fs::copy_options::overwrite_existing);
        std::error_code error;
        fs::remove_all(mDocuments / "tervane", error);
        StartLanguage(lang, false);
        {
            QFile strings(":/language/strings.txt");
            ASSERT_TRUE(strings.open(QIODevice::ReadOnly));
            QString text = QString::fromUtf8(strings.readAll());
            EXPECT_TRUE(text.contains(QString("LANGUAGE\t") + code)) << text.toStdString();
        }
        // Qt reports success only when nothing refers to the resource any more, so the QFile above
        // has its own block and is gone by now. Success also shows that the bundle was registered
        // under this path. Left registered, it could answer for the same resource name in the next
        // round.
        EXPECT_TRUE(QResource::unregisterResource(QString::fromStdString((mProgram / file).string())));
        mEnvironment->Terminate();
    }
}

// Qt's own texts (its file dialog) and the locale's (sizes, dates, file types) speak the
// interface's language whatever the system speaks, and go back when the language object goes.
TEST_F(LanguageWorld, QtSpeaksTheInterfacesLanguage)
{
    // Translators are installed on the Qt application object, so it must exist before the first
    // language starts.
    fakes::TestApplication();
    // A default-constructed QLocale is a copy of the current default locale, taken here before a
    // language object can change it.
    const QLocale before;
    const QString lookIn = QStringLiteral("Look in:");
    const QString japaneseBytes = QLocale(QLocale::Japanese, QLocale::Japan).formattedDataSize(0);
    // If the Japanese size text equalled the C locale's, the size checks below could not tell the
    // languages apart.
    ASSERT_NE(japaneseBytes, QLocale::c().formattedDataSize(0));
    // The first two cases set LANG against the system's language, and the last two leave it out
    // and follow the system.
    struct Case {
        const char* lang;
        bool japaneseSystem;
        bool japanese;
    } cases[] = {{"1", false, true}, {"2", true, false}, {nullptr, true, true}, {nullptr, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("LANG ") + (c.lang ? c.lang : "missing") +
                     (c.japaneseSystem ? ", Japanese system" : ", other system"));
        std::error_code error;
        fs::remove_all(mDocuments / "tervane", error);
        StartLanguage(c.lang, c.japaneseSystem);
        // translate returns the source text when no translator knows it, so an unchanged "Look
        // in:" is the expected English result and a failure in Japanese.
        const QString shown = QCoreApplication::translate("QFileDialog", "Look in:");
        // Qt's own translation has no kind for a folder; the message table's comes in.
        const QString folder = QCoreApplication::translate("QAbstractFileIconProvider", "Folder", "All other platforms");
        EXPECT_EQ(c.japanese ? QStringLiteral("フォルダ") : QStringLiteral("Folder"), folder);
        EXPECT_EQ(c.japanese, QLocale().language() == QLocale::Japanese);
        if (c.japanese) {
            EXPECT_NE(lookIn, shown) << "no Japanese translation of Qt's file dialog";
            EXPECT_EQ(japaneseBytes, QLocale().formattedDataSize(0));
        } else {
            EXPECT_EQ(lookIn, shown);
            EXPECT_NE(japaneseBytes, QLocale().formattedDataSize(0));
        }
        mEnvironment->Terminate();
        // Both checks run after Terminate: a translator or default locale left behind would carry
        // this round's language into the next case and into later tests.
        EXPECT_EQ(lookIn, QCoreApplication::translate("QFileDialog", "Look in:"));
        EXPECT_EQ(before, QLocale());
    }
}

}  // namespace
}  // namespace zel::test
