#pragma once

// The process-wide environment: the program's folders, the per-user document folder that it
// provisions at start, the settings file local.xml read and written by slash keys under
// "LOCAL/", the application log and the translation of text keys.
//
// One concrete object (a class derived from this one) is made by the main program at start;
// every library reaches it with tools::algorithm::singleton<IEnvironment>::Instance().
// Terminate() saves local.xml and deletes the object.
//
// Folders end in "/". The module folder is the folder of the running executable (the program
// folder), as the file system spells it. The document folder is the user's Documents folder
// followed by "tervane/Vistrel/".
//
// Threads: Initialize and Terminate run on the start-up thread while no worker runs. The
// folder accessors are plain reads. The settings operations and Log may be called from any
// thread: one lock (mSection, re-entrant) guards the settings document, another the log file.
// Nothing else is taken while either is held.

#include <initializer_list>
#include <memory>
#include <mutex>

#include "interface/ILanguage.h"
#include "interface/ISingleton.h"
#include "interface/container/sptr.h"
#include "tools/string.h"

namespace zel {

class IEnvironment : public ISingleton<IEnvironment> {
public:
    using string = tools::string;

    IEnvironment();
    // A copy shares the folders, the language and the settings document (and their lock);
    // it is not registered as the singleton.
    IEnvironment(const IEnvironment& other);
    IEnvironment& operator=(const IEnvironment& other);
    ~IEnvironment() override;

    // Releases the language, saves local.xml (only when it was read: a document that could
    // not be read is never written over the file) unless SaveSettings saved it and nothing was
    // set since, then deletes the registered object.
    void Terminate() override;
    // Sets the folders, provisions the document folder (older editions' files, the installed
    // defaults, an empty temporary folder, an empty log) and opens local.xml. The document
    // folder is the user's alone (0700) and local.xml, which holds the password's hash and the
    // lens-file key, readable by the user alone (0600).
    virtual void Initialize();
    // Saves local.xml now, readable by the user alone; false when it could not be written
    // (a full disk): the file stays as it was and the caller tells the user. A document that
    // could not be read is not written, and that is no failure.
    bool SaveSettings();

    const string& Maker() const { return mMaker; }
    const string& MakerDetail() const { return mMakerDetail; }
    const string& Version() const { return mVersion; }
    const string& ModuleFolder() const { return mModuleFolder; }
    const string& TempFolder() const { return mTempFolder; }
    const string& DocumentFolder() const { return mDocumentFolder; }
    string ImageFolder() const { return mModuleFolder + L"resource/image/"; }
    string ShaderFolder() const { return mModuleFolder + L"resource/shader/"; }
    string CursorFolder() const { return mModuleFolder + L"resource/cursor/"; }
    string MessageFolder() const { return mModuleFolder + L"resource/message/"; }
    string TemplateFolder() const { return mModuleFolder + L"data/template/"; }
    // The installed defaults copied into the document folder at the first start.
    string ProgramDataFolder() const { return mModuleFolder + L"ProgramData/"; }
    const wchar_t* ApplicationName() const { return L"Vistrel"; }
    string ModuleName(const wchar_t* name) const { return string(name); }

    ILanguage* Language() const { return mLanguage.Get(); }

    // Settings. A key is the whole slash path of an element, "LOCAL/" included. No operation
    // creates an element or saves the file. A missing element reads as an empty text (an
    // integer as 0); a setter on a missing element changes nothing and returns false.
    string GetLocalXmlStr(const wchar_t* key) const;
    int GetLocalXmlInt(const wchar_t* key) const;
    bool SetLocalXmlStr(const wchar_t* key, const wchar_t* text);
    bool SetLocalXmlInt(const wchar_t* key, int value);

    // Appends `text` and a line break to application.log in the document folder, as UTF-8.
    // A line that cannot be written is dropped.
    void Log(const wchar_t* text) const;
    void Log(const string& text) const { Log(text.Safe()); }

    // The text of `key` in the selected language, or `key` itself when there is none (also
    // while no language is set).
    const wchar_t* Lookup(const wchar_t* key) const;

protected:
    // Where the user's Documents folder is (without a final "/"). Tests answer with a folder
    // of their own so that they never touch a real home.
    virtual string _DocumentsRoot() const;
    // The path of the running executable.
    virtual string _ExecutablePath() const;

    // For each name: copies from + name to to + name when the source is a file and the target
    // is missing. A copy that fails is logged and the others go on.
    void _CopyMissingFiles(const string& from, const string& to,
                           std::initializer_list<const wchar_t*> names);
    // Empties the temporary folder without following links; an entry that cannot be removed
    // is logged and left.
    void _ClearTempFolder();

    // The concrete environment stores the language object here once local.xml is open.
    tools::container::sptr<ILanguage> mLanguage;

private:
    struct settings;

    string mMaker;
    string mMakerDetail;
    string mVersion;
    string mModuleFolder;
    string mTempFolder;
    string mDocumentFolder;
    // The open local.xml with its lock and whether it was read; shared by copies.
    std::shared_ptr<settings> mSettings;
    std::shared_ptr<std::mutex> mLogSection;
};

// The text of `key` in the running program's language: the environment's Lookup, or `key`
// itself while no environment is set up (tests, tools that run without one).
const wchar_t* Lookup(const wchar_t* key);

}  // namespace zel
