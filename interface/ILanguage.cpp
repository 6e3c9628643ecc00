#include "interface/ILanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QResource>
#include <QString>
#include <QStringList>
#include <QTranslator>

#include "interface/IEnvironment.h"
#include "tools/exception.h"
#include "tools/file/csv.h"

namespace zel {

using tools::string;

namespace {

const wchar_t* const kCodes[] = {L"JPN", L"ENG", L"GER", L"CHI", L"FR", L"ITL", L"SPN", L"KOR"};

IEnvironment* Environment()
{
    return tools::algorithm::singleton<IEnvironment>::Instance();
}

// The locale of the interface's language: the system's own when it speaks that language (its
// region's formats stay), else the language's home one. The C locale counts as English.
QLocale InterfaceLocale(ILanguage::eLang lang)
{
    const QLocale system = QLocale::system();
    if (lang == ILanguage::JPN)
        return system.language() == QLocale::Japanese ? system : QLocale(QLocale::Japanese, QLocale::Japan);
    return system.language() == QLocale::English || system.language() == QLocale::C
               ? system
               : QLocale(QLocale::English, QLocale::UnitedStates);
}

}  // namespace

// Qt's Japanese translation lacks the kind its file dialog and lists give a folder ("Folder");
// the message table has it.
class QtGaps : public QTranslator {
public:
    explicit QtGaps(QString folder) : mFolder(std::move(folder)) {}

    QString translate(const char* context, const char* source, const char* disambiguation, int n) const override
    {
        Q_UNUSED(disambiguation);
        Q_UNUSED(n);
        if (qstrcmp(context, "QAbstractFileIconProvider") == 0 && qstrcmp(source, "Folder") == 0)
            return mFolder;
        return QString();
    }
    bool isEmpty() const override { return mFolder.isEmpty(); }

private:
    const QString mFolder;
};

struct ILanguage::QtTexts {
    QTranslator translator;
    std::unique_ptr<QtGaps> gaps;
    QLocale before;
    ~QtTexts()
    {
        // The translator takes itself off the application as it goes.
        QLocale::setDefault(before);
    }
};

ILanguage::ILanguage() : mMessage(std::make_shared<Table>()), mLang(JPN)
{
    mName[0] = L"日本語";
    mName[1] = L"English";
}

ILanguage::~ILanguage() = default;

const wchar_t* ILanguage::Code(eLang lang)
{
    if (lang < JPN || lang > KOR)
        return L"";
    return kCodes[lang];
}

void ILanguage::Initialize()
{
    _Load();
    _ChangeResourceDll();
    _InitMessage();
    _SpeakQt();
}

void ILanguage::Terminate()
{
    mMessage->clear();
}

const wchar_t* ILanguage::SelectLanguageName() const
{
    return mName[mLang == JPN ? 0 : 1].Safe();
}

const wchar_t* ILanguage::Lookup(const wchar_t* key) const
{
    if (!key)
        return key;
    auto it = mMessage->find(string(key));
    return it == mMessage->end() ? key : it->second.Safe();
}

bool ILanguage::_SystemLanguageIsJapanese() const
{
    // The first of the user's interface languages, as the desktop session states it.
    QLocale system = QLocale::system();
    QStringList languages = system.uiLanguages();
    QLocale ui = languages.isEmpty() ? system : QLocale(languages.first());
    return ui.language() == QLocale::Japanese;
}

void ILanguage::_Load()
{
    IEnvironment* environment = Environment();
    int value = environment ? environment->GetLocalXmlInt(L"LOCAL/INITIALIZE/LANG") : 0;
    if (value == 1)
        mLang = JPN;
    else if (value == 2)
        mLang = ENG;
    else
        mLang = _SystemLanguageIsJapanese() ? JPN : ENG;
}

void ILanguage::_ChangeResourceDll()
{
    IEnvironment* environment = Environment();
    if (!environment)
        return;
    string path = environment->ModuleFolder() + (mLang == JPN ? L"Measure.Jpn" : L"Measure.Eng") + L".rcc";
    // The bundle stays registered for the rest of the run; a missing one leaves the program's
    // own resources in place.
    QResource::registerResource(QString::fromWCharArray(path.Safe(), path.Length()));
}

void ILanguage::_SpeakQt()
{
    // A second Initialize replaces the first one's: its translator and locale go first.
    mQtTexts.reset();
    // Qt's dialogs and the locale's texts ("0 bytes", "PNG image", "PM") would otherwise
    // follow the system, which need not speak the interface's language.
    auto texts = std::make_shared<QtTexts>();
    texts->before = QLocale();
    const QLocale locale = InterfaceLocale(mLang);
    QLocale::setDefault(locale);
    // English is Qt's own language; a missing translation leaves it.
    if (mLang != ENG && QCoreApplication::instance() &&
        texts->translator.load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                               QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&texts->translator);
    if (mLang != ENG && QCoreApplication::instance()) {
        texts->gaps = std::make_unique<QtGaps>(QString::fromWCharArray(Lookup(L"フォルダ")));
        QCoreApplication::installTranslator(texts->gaps.get());
    }
    mQtTexts = std::move(texts);
}

void ILanguage::_InitMessage()
{
    IEnvironment* environment = Environment();
    mMessage->clear();
    if (!environment)
        return;
    string path = string::Formatter(L"%smessage-%s.txt", environment->MessageFolder().Safe(),
                                    environment->Maker().Safe());
    _LoadMessage(path.Safe());
}

void ILanguage::_LoadMessage(const wchar_t* path)
{
    tools::file::csv file;
    try {
        file.LoadUnicode(path);
    } catch (const tools::exception&) {
        // A missing or unreadable file: every key shows itself.
        return;
    }
    if (file.Count() == 0)
        return;

    // The column of the selected language: 2 + its number when the header row names its code
    // in a cell of its own, else the English column.
    int column = 3;
    const tools::file::csv::row& header = file[0];
    for (int i = 0; i < header.Count(); ++i) {
        if (header[i] == Code(mLang)) {
            column = 2 + static_cast<int>(mLang);
            break;
        }
    }

    for (int r = 0; r < file.Count(); ++r) {
        const tools::file::csv::row& row = file[r];
        if (row.Count() < 2 || !row[0].IsEmpty())
            continue;
        // A row too short for the column reads as an empty cell there: no entry, and the
        // rows after it still load.
        string text = row[column];
        if (text.IsEmpty())
            continue;
        text.Replace(L"\\n", L"\n");
        (*mMessage)[row[1]] = text;
    }
}

}  // namespace zel
