// The command ids: every id the language bundles' ribbon, toolbar and menu descriptions
// send has a name, and each name stands for an id of its own; and the measurement types'
// table against the names, the shape codes and the icons of the bundles' descriptions.

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "control/custom/CommandIds.h"
#include "interface/MeasureKinds.h"

namespace zel::test {
namespace {

namespace fs = std::filesystem;
using namespace control::command;

const fs::path kLanguages = fs::path(MEASURE_SOURCE_DIR) / "language";

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The ids of a ribbon description: every id="…" of its buttons, items and controls.
std::vector<unsigned> RibbonIds(const std::string& xml)
{
    static const std::regex id(R"(\bid="([0-9]+)\")");
    std::vector<unsigned> ids;
    for (auto at = std::sregex_iterator(xml.begin(), xml.end(), id); at != std::sregex_iterator(); ++at)
        ids.push_back(unsigned(std::stoul((*at)[1].str())));
    return ids;
}

// The ids of a toolbar or menu description: the first field of each line, a separator (0)
// and the comment lines (#) left out.
std::vector<unsigned> ListIds(const std::string& text)
{
    std::vector<unsigned> ids;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        const unsigned id = unsigned(std::stoul(line.substr(0, line.find('\t'))));
        if (id != 0)
            ids.push_back(id);
    }
    return ids;
}

bool Named(unsigned id)
{
    for (const CommandName& entry : kCommandNames)
        if (entry.id == id)
            return true;
    return false;
}

// Every description of one kind in both bundles, by its path below language/.
std::map<std::string, std::vector<unsigned>> Descriptions(const std::string& kind)
{
    std::map<std::string, std::vector<unsigned>> found;
    for (const char* language : {"eng", "jpn"}) {
        const fs::path folder = kLanguages / language / kind;
        if (!fs::is_directory(folder))
            continue;
        for (const fs::directory_entry& file : fs::directory_iterator(folder)) {
            const std::string name = fs::relative(file.path(), kLanguages).generic_string();
            const std::string text = ReadText(file.path());
            found[name] = kind == "ribbon" ? RibbonIds(text) : ListIds(text);
        }
    }
    return found;
}

TEST(CommandIds, EveryIdOfTheDescriptionsHasAName)
{
    struct Case {
        const char* kind;
        size_t files;  // in both bundles together
    };
    for (const Case& c : {Case{"ribbon", 2}, Case{"toolbar", 16}, Case{"menu", 10}}) {
        SCOPED_TRACE(c.kind);
        const auto descriptions = Descriptions(c.kind);
        // A description moved elsewhere would leave nothing to check.
        ASSERT_EQ(c.files, descriptions.size());
        for (const auto& [file, ids] : descriptions) {
            EXPECT_FALSE(ids.empty()) << file;
            for (unsigned id : ids)
                EXPECT_TRUE(Named(id)) << file << ": id " << id << " has no name in CommandIds.h";
        }
    }
}

TEST(CommandIds, NoTwoNamesShareAnId)
{
    std::map<unsigned, std::string_view> byId;
    for (const CommandName& entry : kCommandNames) {
        const auto [at, added] = byId.emplace(entry.id, entry.name);
        EXPECT_TRUE(added) << entry.name << " and " << at->second << " are both " << entry.id;
    }
}

TEST(CommandIds, NoNameFallsAmongTheRecentFiles)
{
    // The recent files' ids follow the first one; a command among them would open a file.
    for (const CommandName& entry : kCommandNames)
        EXPECT_FALSE(entry.id > kCmdRecentFile && entry.id < kCmdRecentFile + kRecentFileCount)
            << entry.name << " (" << entry.id << ")";
}

// The icon each measuring tool shows in a description: the icon="…" of a ribbon button and
// the second field of a toolbar line, by id.
std::map<unsigned, std::string> RibbonIcons(const std::string& xml)
{
    static const std::regex button(R"re(<button id="([0-9]+)"[^>]*\bicon="([^"]+)")re");
    std::map<unsigned, std::string> icons;
    for (auto at = std::sregex_iterator(xml.begin(), xml.end(), button); at != std::sregex_iterator(); ++at)
        icons[unsigned(std::stoul((*at)[1].str()))] = (*at)[2].str();
    return icons;
}

std::map<unsigned, std::string> ToolbarIcons(const std::string& text)
{
    std::map<unsigned, std::string> icons;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const size_t tab = line.find('\t');
        if (line.empty() || line[0] == '#' || tab == std::string::npos)
            continue;
        icons[unsigned(std::stoul(line.substr(0, tab)))] = line.substr(tab + 1, line.find('\t', tab + 1) - tab - 1);
    }
    return icons;
}

std::string_view NameOf(unsigned id)
{
    for (const CommandName& entry : kCommandNames)
        if (entry.id == id)
            return entry.name;
    return {};
}

TEST(MeasureKinds, EveryMeasurementCodeHasOneRowAndEveryRowANamedCommandOfItsOwn)
{
    std::set<unsigned> commands;
    for (uint32_t code = IShape::eMeasureLine; code <= IShape::eMeasureACountPickup; ++code) {
        SCOPED_TRACE(code);
        const MeasureKind* kind = FindMeasureKind(IShape::eType(code));
        ASSERT_NE(kind, nullptr);
        EXPECT_EQ(FindMeasureCommand(kind->command), kind);
        EXPECT_TRUE(commands.insert(kind->command).second);
        EXPECT_EQ(NameOf(kind->command).substr(0, 11), "kCmdMeasure") << kind->command;
        EXPECT_STREQ(IShape::Prefix(kind->type), kind->prefix);
        EXPECT_NE(*kind->prefix, L'\0');
    }
    EXPECT_EQ(commands.size(), std::size(kMeasureKinds));
    // The codes after the tools are no tools.
    for (IShape::eType code : {IShape::eNone, IShape::eMeasureReserved, IShape::eMeasureLabel,
                               IShape::eMeasureMCountChild, IShape::eCommentLine, IShape::eSystemGrid})
        EXPECT_EQ(FindMeasureKind(code), nullptr) << code;
    EXPECT_EQ(FindMeasureCommand(kCmdDelete), nullptr);
    EXPECT_EQ(FindMeasureCommand(kCmdCommentLine), nullptr);
}

TEST(MeasureKinds, EachToolShowsTheIconOfItsRowInEveryRibbonAndToolbar)
{
    for (const char* language : {"eng", "jpn"}) {
        SCOPED_TRACE(language);
        const fs::path bundle = kLanguages / language;
        const auto ribbon = RibbonIcons(ReadText(bundle / "ribbon" / "307.xml"));
        const auto toolbar = ToolbarIcons(ReadText(bundle / "toolbar" / "335.txt"));
        for (const MeasureKind& kind : kMeasureKinds) {
            SCOPED_TRACE(kind.command);
            ASSERT_TRUE(ribbon.count(kind.command));
            ASSERT_TRUE(toolbar.count(kind.command));
            EXPECT_EQ(ribbon.at(kind.command), kind.icon);
            EXPECT_EQ(toolbar.at(kind.command), kind.icon);
        }
    }
}

}  // namespace
}  // namespace zel::test
