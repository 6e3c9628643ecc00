// The installed settings file and the message table against the code: a setter writes only an
// element that exists and a missing message shows its key, so a key the code names but the
// files lack is a setting lost or a text untranslated, found here rather than by a user.

#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "interface/ILanguage.h"
#include "tests/interface/environment_fixture.h"
#include "tools/file/xml.h"

namespace zel::test {
namespace {

using tools::string;

// Every source and header of the program (the tests name keys that must not exist).
std::vector<fs::path> ProgramSources(const fs::path& root)
{
    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        std::string name = it->path().filename().string();
        if (it->is_directory() && (name == "build" || name == "tests" || name == "bench" || name[0] == '.')) {
            it.disable_recursion_pending();
            continue;
        }
        std::string ext = it->path().extension().string();
        if (it->is_regular_file() && (ext == ".cpp" || ext == ".h"))
            files.push_back(it->path());
    }
    return files;
}

// The wide string literals matched by `pattern` (group 1) in the program's sources.
std::set<std::string> Literals(const fs::path& root, const std::regex& pattern)
{
    std::set<std::string> found;
    for (const fs::path& file : ProgramSources(root)) {
        std::string text = ReadFile(file);
        for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it)
            found.insert((*it)[1].str());
    }
    return found;
}

class LocalKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        mRoot = SourceRoot();
        ASSERT_TRUE(fs::exists(mRoot / "program" / "ProgramData" / "local.xml")) << "source root " << mRoot;
        mLocal = std::make_unique<tools::file::xml>(Wide((mRoot / "program" / "ProgramData" / "local.xml").string()).Safe());
        ASSERT_TRUE(mLocal->IsLoad());
    }

    bool Has(const std::string& key) { return mLocal->SelectNode(Wide(key).Safe()); }

    fs::path mRoot;
    std::unique_ptr<tools::file::xml> mLocal;
};

// Each "LOCAL/..." literal in the code names an element, or the element below which the code
// composes its keys (a literal ending in "/", or one with a format such as "%d").
TEST_F(LocalKeys, EveryKeyNamedInTheCodeExists)
{
    std::set<std::string> keys = Literals(mRoot, std::regex("L\"(LOCAL(/[^\"]*)?)\""));
    // The language's own key: the scan reads the sources it should.
    EXPECT_EQ(1u, keys.count("LOCAL/INITIALIZE/LANG"));
    for (std::string key : keys) {
        size_t format = key.find('%');
        if (format != std::string::npos)
            key = key.substr(0, key.rfind('/', format));
        while (!key.empty() && key.back() == '/')
            key.pop_back();
        EXPECT_TRUE(Has(key)) << "local.xml lacks " << key;
    }
}

// The keys the code composes from a root and a suffix, as the settings' owners name them.
TEST_F(LocalKeys, EveryComposedKeyExists)
{
    std::vector<std::string> keys = {
        "LOCAL/INITIALIZE/LANG", "LOCAL/INITIALIZE/LOCALPATH", "LOCAL/INITIALIZE/INIT_WINDOW_PLACE",
        "LOCAL/INITIALIZE/SELECTMENU", "LOCAL/INITIALIZE/FONTSIZE", "LOCAL/TOOLBAR/BACKFULLSCREEN",
        "LOCAL/SERVER/ADDRESS", "LOCAL/SERVER/PORT", "LOCAL/CALIBRATION/PASSWORD",
        "LOCAL/CAPTURE/TYPE", "LOCAL/CAPTURE/SIZE", "LOCAL/FILELIST/REPORT", "LOCAL/FILELIST/WIDTH",
        "LOCAL/MEASURELIST/WIDTH", "LOCAL/STATISTICSLIST/WIDTH",
        "LOCAL/IMAGING/PICKUPCOLOR/BACKCOLOR",
    };
    for (const char* name : {"COLORTYPE", "REVERSE", "MINTHRESHOLD", "MAXTHRESHOLD"})
        keys.push_back(std::string("LOCAL/IMAGING/BINARIZATION/") + name);
    for (const char* dialog : {"MANUALCALIB", "IMAGING", "COMMENT", "GRID", "CUTSAVE", "BINARIZATION"})
        keys.push_back(std::string("LOCAL/DIALOG/") + dialog + "/POS");
    for (const char* root : {"LOCAL/COMMENT", "LOCAL/MEASURE", "LOCAL/MEASURE/LABEL", "LOCAL/SYSTEM/IMAGEINFO",
                             "LOCAL/SYSTEM/GRID", "LOCAL/SYSTEM/SCALE", "LOCAL/SYSTEM/SCALEINFO",
                             "LOCAL/SYSTEM/CALIBINFO", "LOCAL/SYSTEM/CALENDAR", "LOCAL/SYSTEM/LINE",
                             "LOCAL/SYSTEM/RECTANGLE"})
        for (const char* field : {"/LINE/FCOLOR", "/LINE/WIDTH", "/LINE/STYLE", "/LINE/SSTYLE", "/LINE/ESTYLE",
                                  "/LINE/BCOLOR", "/FONT/NAME", "/FONT/SIZE", "/FONT/COLOR", "/FONT/BOLD",
                                  "/FONT/ITALIC"})
            keys.push_back(std::string(root) + field);
    for (int i = 1; i <= 12; ++i)
        keys.push_back("LOCAL/MEASURE/LIST/ITEM" + std::to_string(i));
    for (const char* field :
         {"/LABELFORMAT/TYPE", "/LABELFORMAT/DISPKIND", "/LABELFORMAT/AUTOCOUNT", "/DISPLAY/DECIMAL",
          "/DISPLAY/UNIT", "/DISPLAY/ORDER", "/CURSOR/TYPE", "/CURSOR/COLOR", "/CURSOR/EDGE",
          "/CURSOR/EDGEDISTANCE", "/CURSOR/EDGETHRESHOLD", "/OPTION/CIRCLE/MODE", "/OPTION/CIRCLE/DRAWCENTER",
          "/OPTION/ARC/CLOSE", "/OPTION/ARC/DRAWCENTER", "/OPTION/ANGLE/MODE", "/OPTION/ANGLE/LARGE",
          "/OPTION/POLYLINE/CLOSE", "/OPTION/CIRCLEDISTANCE/CTOC", "/OPTION/CIRCLEDISTANCE/DRAWCENTER",
          "/OPTION/AUTOAREA/GRADATION", "/OPTION/AUTOAREA/SMOOTH", "/OPTION/AUTOWIDTH/MODE",
          "/OPTION/AUTOWIDTH/GRADATION", "/OPTION/MCOUNT/DOTSTYLE", "/OPTION/MCOUNT/SHOWNUMBER",
          "/OPTION/ACOUNT/SMOOTH", "/OPTION/ACOUNT/AREAMIN", "/OPTION/ACOUNT/MAXRATIO"})
        keys.push_back(std::string("LOCAL/MEASURE") + field);
    for (const char* key : {"GRID/VISIBLE", "GRID/STYLE", "GRID/DISTANCE", "GRID/UNIT", "SCALE/VISIBLE",
                            "SCALE/PIXEL", "CALIBINFO/VISIBLE", "CALIBINFO/DECIMAL", "IMAGEINFO/VISIBLE",
                            "IMAGEINFO/SHOW", "CALENDAR/VISIBLE", "CALENDAR/STYLE"})
        keys.push_back(std::string("LOCAL/SYSTEM/") + key);

    for (const std::string& key : keys)
        EXPECT_TRUE(Has(key)) << "local.xml lacks " << key;
}

// Each text key the code passes to Lookup as a literal has a row with a Japanese and an
// English text in the installed message table.
TEST_F(LocalKeys, EveryLookedUpTextHasBothTranslations)
{
    std::set<std::string> keys = Literals(mRoot, std::regex("Lookup\\(\\s*L\"([^\"\\\\]*)\"\\s*\\)"));
    char pattern[] = "/tmp/zel-keys-XXXXXX";
    ASSERT_NE(nullptr, ::mkdtemp(pattern));
    fs::path documents = pattern;
    for (const char* lang : {"JPN", "ENG"}) {
        SCOPED_TRACE(lang);
        // The program folder is the source's program/: its message file and installed settings.
        auto* environment = new TestEnvironment(documents, mRoot / "program");
        environment->Initialize();
        auto* language = new ILanguage();
        environment->SetLanguage(language);
        // The choice comes from the installed local.xml (0: the system's language); set it.
        environment->SetLocalXmlInt(L"LOCAL/INITIALIZE/LANG", lang[0] == 'J' ? 1 : 2);
        language->Initialize();
        for (const std::string& key : keys) {
            string wide = Wide(key);
            EXPECT_NE(wide.Safe(), language->Lookup(wide.Safe())) << "the message table lacks " << key;
        }
        // The Japanese font key always names an installed face's name, never itself.
        EXPECT_STRNE(L"メイリオ", language->Lookup(L"メイリオ"));
        // The settings of this run must not be written into the document folder's copy
        // beyond this test's own folder.
        environment->Terminate();
    }
    std::error_code error;
    fs::remove_all(documents, error);
}

}  // namespace
}  // namespace zel::test
