#pragma once

// The language the program speaks, chosen once at start, and the message table that turns
// the texts of the code (keys: mostly the Japanese text itself, or an identifier such as
// "CALIB_MSG_0001") into the text of that language.
//
// Owned by the environment (its language holder); made and initialised by the concrete
// environment right after local.xml is open. Initialize runs on the start-up thread before
// any other thread exists; afterwards the table is only read, so Lookup may be called from
// any thread without a lock.

#include <memory>
#include <unordered_map>

#include "tools/string.h"

namespace zel {

class ILanguage {
public:
    // The number of a language; its code names the language's column in the message file.
    enum eLang : int32_t {
        JPN = 0,
        ENG = 1,
        GER = 2,
        CHI = 3,
        FR = 4,
        ITL = 5,
        SPN = 6,
        KOR = 7,
    };

    ILanguage();
    // A copy shares the message table with its source.
    ILanguage(const ILanguage& other) = default;
    ILanguage& operator=(const ILanguage& other) = default;
    virtual ~ILanguage();

    // Chooses the language, registers its resource bundle, loads the message table, and makes
    // Qt's own texts (file dialogs, standard buttons) and the formats of sizes, dates and file
    // types speak that language too; those last as long as the object and its copies.
    virtual void Initialize();
    // Empties the message table; the resource bundle stays registered.
    virtual void Terminate();

    eLang SelectLanguage() const { return mLang; }
    const wchar_t* SelectLanguageName() const;

    // The text of `key` in the selected language, or `key` itself when the table has none.
    // The text stays valid until the table is emptied.
    const wchar_t* Lookup(const wchar_t* key) const;

    // The code of a language number ("JPN", "ENG", ...); empty outside the table.
    static const wchar_t* Code(eLang lang);

protected:
    // Takes the language from "LOCAL/INITIALIZE/LANG" (1 Japanese, 2 English), otherwise
    // from the user's interface language.
    void _Load();
    // Registers the bundle "Measure.Jpn.rcc" or "Measure.Eng.rcc" of the program folder with
    // Qt's resource system. A bundle holds data only. A missing bundle changes nothing.
    void _ChangeResourceDll();
    // Loads MessageFolder() + "message-" + Maker() + ".txt" into an emptied table.
    void _InitMessage();
    // Adds the rows of one message file; a file that cannot be read adds nothing.
    void _LoadMessage(const wchar_t* path);
    // Installs Qt's translation of the selected language on the application and makes that
    // language's locale the default one.
    void _SpeakQt();

    // Whether the user's interface language is Japanese (the system's answer; a test may
    // answer for it).
    virtual bool _SystemLanguageIsJapanese() const;

    using Table = std::unordered_map<tools::string, tools::string>;
    struct QtTexts;

    std::shared_ptr<Table> mMessage;
    eLang mLang;
    tools::string mName[2];
    // Qt's translation and the default locale before it; shared by the copies, undone when
    // the last one goes.
    std::shared_ptr<QtTexts> mQtTexts;
};

}  // namespace zel
