#include "interface/IEnvironment.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include <sys/stat.h>

#include <QStandardPaths>
#include <QString>

#include "interface/ILanguage.h"
#include "tools/converter.h"
#include "tools/exception.h"
#include "tools/file/fileops.h"
#include "tools/file/find.h"
#include "tools/file/path.h"
#include "tools/file/xml.h"

namespace zel {

using tools::string;
namespace file = tools::file;

// The open settings document. The lock guards the document's current element, which a read
// or a write selects and then uses: the two steps must not interleave between threads.
struct IEnvironment::settings {
    std::recursive_mutex section;
    tools::container::sptr<file::xml> document;
    bool loaded = false;
    bool pending = true;   // set since the last save
};

namespace {

std::string Native(const string& path)
{
    return string::converter::Mbcs(path.Safe());
}

// A folder itself, not a link to one: the program never empties or fills a folder it reaches
// through a link.
bool IsRealFolder(const string& path)
{
    struct stat info {};
    std::string native = Native(path);
    while (native.size() > 1 && native.back() == '/')
        native.pop_back();
    return ::lstat(native.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsFolder(const string& path)
{
    std::error_code error;
    return std::filesystem::is_directory(Native(path), error);
}

bool Exists(const string& path)
{
    struct stat info {};
    return ::lstat(Native(path).c_str(), &info) == 0;
}

// The settings and the folder that holds them are the user's alone: local.xml keeps the
// password's hash and the lens-file key.
constexpr mode_t kPrivateFile = 0600;
constexpr mode_t kPrivateFolder = 0700;

string WithoutSlash(const string& folder)
{
    string result = folder;
    while (result.Length() > 1 && result[result.Length() - 1] == L'/')
        result = result.Left(result.Length() - 1);
    return result;
}

}  // namespace

IEnvironment::IEnvironment()
    : mMaker(L"Tervane"),
      mVersion(L"1.00"),
      mSettings(std::make_shared<settings>()),
      mLogSection(std::make_shared<std::mutex>())
{
}

IEnvironment::IEnvironment(const IEnvironment& other) = default;
IEnvironment& IEnvironment::operator=(const IEnvironment& other) = default;
IEnvironment::~IEnvironment() = default;

string IEnvironment::_DocumentsRoot() const
{
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        throw tools::exception("environment documents folder");
    return string(documents.toStdWString());
}

string IEnvironment::_ExecutablePath() const
{
    std::error_code error;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        throw tools::exception("environment module folder");
    return string::converter::Unicode(exe.string());
}

void IEnvironment::Initialize()
{
    // The program folder: where the executable lies, spelled as the file system spells it.
    mModuleFolder = file::Folder(_ExecutablePath()) + L"/";

    // The per-user document folder, made at the first start.
    mDocumentFolder = file::SlashPath(_DocumentsRoot());
    string documents = mDocumentFolder;
    mDocumentFolder += L"/tervane/Vistrel/";
    if (!IsFolder(mDocumentFolder) && !file::CreateFolder(mDocumentFolder))
        throw tools::exception("environment document folder");
    const bool privateFolder = ::chmod(Native(WithoutSlash(mDocumentFolder)).c_str(), kPrivateFolder) == 0;

    // The log starts empty at every start.
    try {
        file::RemoveFile(mDocumentFolder + L"application.log");
    } catch (const tools::exception&) {
        Log(L"Environment::Initialize cannot remove application.log");
    }

    // Data files of older editions first (the first folder holding a file wins), then the
    // installed defaults. A file the document folder already has is never replaced.
    Log(L"Environment::Initialize CopyFile");
    _CopyMissingFiles(documents + L"/tervane/MV-5293 Vistrel/", mDocumentFolder,
                      {L"CalibrationData.cal", L"DefaultCalibrationData.cal", L"local.xml",
                       L"tonecurve.csv"});
    _CopyMissingFiles(documents + L"/tervane/MX-5169 Vistrel/", mDocumentFolder,
                      {L"CalibrationData.cal", L"DefaultCalibrationData.cal", L"local.xml",
                       L"tonecurve.csv"});
    _CopyMissingFiles(ProgramDataFolder(), mDocumentFolder, {L"local.xml", L"tonecurve.csv"});
    if (!privateFolder)
        Log(string::Formatter(L"Environment::Initialize cannot make %s the user's alone", mDocumentFolder.Safe()));
    // A copy keeps the installed file's mode; an older edition's file may have any.
    const std::string local = Native(mDocumentFolder + L"local.xml");
    struct stat info {};
    if (::lstat(local.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & 07777) != kPrivateFile
        && ::chmod(local.c_str(), kPrivateFile) != 0)
        Log(L"Environment::Initialize cannot make local.xml the user's alone");

    // The temporary folder starts empty.
    mTempFolder = mDocumentFolder + L"temp/";
    if (IsRealFolder(mTempFolder)) {
        Log(L"Environment::Initialize Remove TempFolder");
        _ClearTempFolder();
    } else {
        Log(L"Environment::Initialize Create TempFolder");
        // A file or a link where the folder belongs is taken away, never followed.
        try {
            file::RemoveFile(WithoutSlash(mTempFolder));
        } catch (const tools::exception&) {
            Log(string::Formatter(L"Environment::Initialize cannot remove %s", WithoutSlash(mTempFolder).Safe()));
        }
        if (!file::CreateFolder(mTempFolder))
            Log(string::Formatter(L"Environment::Initialize cannot create %s", mTempFolder.Safe()));
    }
    string thumbnail = mTempFolder + L"thumbnail";
    if (!IsRealFolder(thumbnail) && !file::CreateFolder(thumbnail))
        Log(string::Formatter(L"Environment::Initialize cannot create %s", thumbnail.Safe()));

    Log(L"Environment::Initialize local.xml");
    std::lock_guard lock(mSettings->section);
    mSettings->document = new file::xml((mDocumentFolder + L"local.xml").Safe());
    mSettings->loaded = mSettings->document->IsLoad();
}

void IEnvironment::_CopyMissingFiles(const string& from, const string& to,
                                     std::initializer_list<const wchar_t*> names)
{
    for (const wchar_t* name : names) {
        string source = from + name;
        string target = to + name;
        struct stat info {};
        bool sourceIsFile = ::stat(Native(source).c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
        if (!sourceIsFile || (Exists(target) && !IsFolder(target)))
            continue;
        try {
            file::Copy(source, target);
        } catch (const tools::exception&) {
            Log(string::Formatter(L"Environment::Initialize cannot copy %s to %s", source.Safe(), target.Safe()));
        }
    }
}

void IEnvironment::_ClearTempFolder()
{
    // The walk reports a link as a link, so a link to a folder is removed as a file and
    // nothing outside the temporary folder is ever reached.
    file::find entries(mTempFolder.Safe());
    while (entries.Next()) {
        if (entries.IsDots())
            continue;
        string path = entries.FilePath();
        try {
            if (entries.IsFolder()) {
                if (!file::RemoveFolder(path, true))
                    throw tools::exception("file remove");
            } else {
                file::RemoveFile(path);
            }
        } catch (const tools::exception&) {
            Log(string::Formatter(L"Environment::Initialize cannot remove %s", path.Safe()));
        }
    }
}

void IEnvironment::Terminate()
{
    // The language goes first: it is this object's only owner.
    mLanguage.Release();
    {
        std::lock_guard lock(mSettings->section);
        if (mSettings->pending && !SaveSettings())
            Log(L"Environment::Terminate cannot save local.xml");
    }
    ISingleton<IEnvironment>::Terminate();
}

bool IEnvironment::SaveSettings()
{
    std::lock_guard lock(mSettings->section);
    // A document that could not be read holds nothing worth keeping: writing it would
    // replace the user's file (or the defaults the next start would copy) with nothing.
    if (!mSettings->document.Get() || !mSettings->loaded)
        return true;
    if (!mSettings->document->Save(kPrivateFile))
        return false;
    mSettings->pending = false;
    return true;
}

string IEnvironment::GetLocalXmlStr(const wchar_t* key) const
{
    std::lock_guard lock(mSettings->section);
    file::xml* document = mSettings->document.Get();
    if (!document || !key || !document->SelectNode(key))
        return string();
    return document->GetCurrentNodeText();
}

int IEnvironment::GetLocalXmlInt(const wchar_t* key) const
{
    return string::converter::Int(GetLocalXmlStr(key).Safe(), 10);
}

bool IEnvironment::SetLocalXmlStr(const wchar_t* key, const wchar_t* text)
{
    std::lock_guard lock(mSettings->section);
    file::xml* document = mSettings->document.Get();
    if (!document || !key || !document->SelectNode(key))
        return false;
    mSettings->pending = true;
    return document->SetCurrentNodeText(text ? text : L"");
}

bool IEnvironment::SetLocalXmlInt(const wchar_t* key, int value)
{
    return SetLocalXmlStr(key, string::converter::Text(value).Safe());
}

void IEnvironment::Log(const wchar_t* text) const
{
    if (mDocumentFolder.IsEmpty())
        return;
    std::string line = string::converter::Mbcs(text ? text : L"");
    line += '\n';
    std::lock_guard lock(*mLogSection);
    std::FILE* f = std::fopen(Native(mDocumentFolder + L"application.log").c_str(), "a");
    if (!f)
        return;
    std::fwrite(line.data(), 1, line.size(), f);
    std::fclose(f);
}

const wchar_t* IEnvironment::Lookup(const wchar_t* key) const
{
    ILanguage* language = Language();
    return language ? language->Lookup(key) : key;
}

const wchar_t* Lookup(const wchar_t* key)
{
    const IEnvironment* environment = IEnvironment::Instance();
    return environment ? environment->Lookup(key) : key;
}

}  // namespace zel
