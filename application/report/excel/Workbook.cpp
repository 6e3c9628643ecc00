/*
 * Edits the active sheet of an OOXML workbook held in memory. Open unpacks the container, follows
 * the relationships from the package root to the workbook, sheet, styles, shared strings and
 * drawing, and parses what the edits need into the XML documents of Parts. The public methods
 * change those documents, not the packed bytes, and Save serializes them back over their entries
 * before packing. Parts that are not parsed for editing travel through as the bytes they came in.
 * The cell edits rely on each row and cell carrying its number in ascending order, which Open
 * establishes once and the edits keep up.
 */
#include "application/report/excel/Workbook.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <sstream>
#include <tuple>

#include <pugixml.hpp>

#include "application/report/excel/Package.h"
#include "tools/converter.h"

namespace zel::application::report::excel {

namespace {

// The limits of an xlsx sheet; the last column is XFD. Rows and columns count from 1 in Range and
// in the cell methods.
constexpr int kMaxRow = 1048576;
constexpr int kMaxColumn = 16384;
constexpr const char* kRelationships = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr const char* kImageType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";
// A template and a workbook differ in the content type of the main part, which MakeWorkbook
// changes from this one to the next.
constexpr const char* kTemplateType = "application/vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml";
constexpr const char* kWorkbookType = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml";

using tools::string;

std::string Utf8(const std::wstring& text)
{
    // Characters XML 1.0 cannot carry are left out rather than making the part unreadable.
    std::wstring clean;
    clean.reserve(text.size());
    for (wchar_t c : text)
        if (c >= 0x20 || c == L'\t' || c == L'\n' || c == L'\r')
            clean.push_back(c);
    // Zero characters were dropped above as well, so the C string covers the whole text.
    return string::converter::Mbcs(clean.c_str());
}

std::wstring Wide(const char* text)
{
    return std::wstring(string::converter::Unicode(text).Safe());
}

// The name without its namespace prefix: the parts are matched by local names, whatever
// prefix their writer chose.
const char* Local(const char* name)
{
    // The result points into name itself: "xdr:pic" gives "pic" without a copy.
    const char* colon = std::strchr(name, ':');
    return colon ? colon + 1 : name;
}

// Comments, text nodes and null nodes never match, so loops over children can pass them all
// through here.
bool Is(pugi::xml_node node, const char* local)
{
    return node.type() == pugi::node_element && std::strcmp(Local(node.name()), local) == 0;
}

// Gives the first match, or a null node. pugixml lets a null node be read like an empty one, so
// calls such as Child(Child(a, "x"), "y") need no check in between.
pugi::xml_node Child(pugi::xml_node node, const char* local)
{
    for (pugi::xml_node child : node.children())
        if (Is(child, local))
            return child;
    return {};
}

pugi::xml_attribute Attribute(pugi::xml_node node, const char* local)
{
    for (pugi::xml_attribute a : node.attributes())
        if (std::strcmp(Local(a.name()), local) == 0)
            return a;
    return {};
}

// The prefix ("x:" or "") of an element, for the elements made beside it.
std::string Prefix(pugi::xml_node node)
{
    const char* name = node.name();
    const char* colon = std::strchr(name, ':');
    // The colon is kept, so prefix and local name can simply be joined.
    return colon ? std::string(name, colon + 1) : std::string();
}

// Keeps the trailing slash: "xl/worksheets/sheet1.xml" gives "xl/worksheets/", and a part at the
// root gives an empty string.
std::string Folder(const std::string& part)
{
    size_t slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

// A relationship's target, relative to the folder of the part it belongs to, as a part name.
std::string Resolve(const std::string& folder, const std::string& target)
{
    // A target with a leading slash counts from the package root. Otherwise "xl/worksheets/" with
    // "../drawings/drawing1.xml" becomes "xl/drawings/drawing1.xml".
    std::string joined = !target.empty() && target[0] == '/' ? target.substr(1) : folder + target;
    std::vector<std::string> segments;
    std::stringstream in(joined);
    std::string segment;
    while (std::getline(in, segment, '/')) {
        if (segment.empty() || segment == ".")
            continue;
        if (segment == "..") {
            // A ".." above the root is ignored, so the result stays inside the package.
            if (!segments.empty())
                segments.pop_back();
            continue;
        }
        segments.push_back(segment);
    }
    std::string result;
    for (const std::string& s : segments)
        result += (result.empty() ? "" : "/") + s;
    return result;
}

// Relationships live in a _rels folder beside their part: "xl/workbook.xml" has
// "xl/_rels/workbook.xml.rels".
std::string RelationshipsOf(const std::string& part)
{
    return Folder(part) + "_rels/" + part.substr(Folder(part).size()) + ".rels";
}

// The text of a shared string or inline string: its runs joined, phonetic hints left out.
std::wstring RunText(pugi::xml_node node)
{
    std::wstring text;
    for (pugi::xml_node child : node.children()) {
        // Phonetic text sits in "rPh" elements, which match neither name and so drop out.
        if (Is(child, "t"))
            text += Wide(child.text().get());
        else if (Is(child, "r"))
            text += RunText(child);
    }
    return text;
}

// Accepts the text only when all of it is a number that fits an int; empty text, "12px" or an
// overflow gives the fallback.
int ToInt(const char* text, int fallback)
{
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < INT_MIN || value > INT_MAX)
        return fallback;
    return static_cast<int>(value);
}

// More lenient than ToInt: digits followed by other text still count, and text without a leading
// number gives 0.
int64_t ToInt64(const char* text)
{
    char* end = nullptr;
    long long value = std::strtoll(text, &end, 10);
    return end == text ? 0 : value;
}

// The count of decimals of a plain decimal number ("-12.340" has 3), or -1 for any other text.
int Decimals(const std::wstring& text)
{
    // "-12.340" skips the sign, counts 2 digits, passes the point and counts 3 decimals.
    size_t i = text.size() > 0 && text[0] == L'-' ? 1 : 0;
    size_t digits = 0;
    while (i < text.size() && text[i] >= L'0' && text[i] <= L'9') {
        ++i;
        ++digits;
    }
    // Refuses an empty text, a lone "-" and ".5".
    if (digits == 0)
        return -1;
    if (i == text.size())
        return 0;
    if (text[i] != L'.')
        return -1;
    ++i;
    size_t decimals = 0;
    while (i < text.size() && text[i] >= L'0' && text[i] <= L'9') {
        ++i;
        ++decimals;
    }
    // Refuses "5.", anything after the decimals such as "1.5 mm", and more than 30 decimals, which
    // also bounds the format code NumberFormat builds.
    if (decimals == 0 || i != text.size() || decimals > 30)
        return -1;
    return static_cast<int>(decimals);
}

// Characters that take two columns of a fixed-width grid: the East Asian wide and full-width
// ranges (Hangul, CJK, kana, full-width forms).
bool FullWidth(wchar_t c)
{
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

// The widest line of text in character widths.
double TextWidth(const std::wstring& text)
{
    double widest = 0.0, line = 0.0;
    for (wchar_t c : text) {
        if (c == L'\n') {
            widest = std::max(widest, line);
            line = 0.0;
            continue;
        }
        line += FullWidth(c) ? 2.0 : 1.0;
    }
    return std::max(widest, line);
}

std::string Serialize(const pugi::xml_document& document)
{
    std::ostringstream out;
    // Raw format adds no indentation or line breaks, which could otherwise end up in the parts as
    // additional text.
    document.save(out, "", pugi::format_raw, pugi::encoding_utf8);
    return out.str();
}

// The declaration is kept so it can be written back. Text made of blanks alone is kept when it is
// its element's only child; by default pugixml drops it, and a string of one space would turn
// empty.
constexpr unsigned kParse = pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata_single;

}  // namespace

// Column letters form a count without a zero, hence the minus one in both steps: 28 gives 'B' with
// 1 left over, then 'A', so "AB".
std::string Range::Address() const
{
    if (IsEmpty())
        return {};
    std::string letters;
    for (int c = mColumn; c > 0; c = (c - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
    return letters + std::to_string(mRow);
}

// The reverse of Address, lower case allowed: "AB12" gives column 1 * 26 + 2 = 28 and row 12. Text
// that is not one plain address, such as "$A$1" or "A1:B2", gives an empty range.
Range Range::FromAddress(const std::string& address)
{
    size_t i = 0;
    int column = 0;
    while (i < address.size() && std::isalpha(static_cast<unsigned char>(address[i]))) {
        column = column * 26 + (std::toupper(static_cast<unsigned char>(address[i])) - 'A' + 1);
        // Checked after each letter, and the row after each digit, so an overlong address ends
        // here before the number can overflow.
        if (column > kMaxColumn)
            return {};
        ++i;
    }
    int row = 0;
    size_t digits = i;
    while (i < address.size() && std::isdigit(static_cast<unsigned char>(address[i]))) {
        row = row * 10 + (address[i] - '0');
        if (row > kMaxRow)
            return {};
        ++i;
    }
    if (column == 0 || i == digits || i != address.size())
        return {};
    return Range(row, column);
}

// The state of an open workbook: the entries as unpacked and, beside them, parsed documents of the
// parts being edited. After Open the documents are what counts: a change made directly to the
// entry of an edited part would be overwritten by PutEditedParts.
struct Workbook::Parts {
    std::vector<std::pair<std::string, std::string>> entries;

    pugi::xml_document contentTypes;
    pugi::xml_document workbookRels;
    pugi::xml_document sheet;
    pugi::xml_document styles;
    pugi::xml_document drawing;
    pugi::xml_document drawingRels;
    std::string workbookPath;
    std::string sheetPath;
    std::string stylesPath;
    std::string drawingPath;
    std::string calcChainPath;
    // In file order, because cells refer to these strings by index. The table is never extended,
    // as new text is written into the cells themselves.
    std::vector<std::wstring> shared;

    // The namespace prefixes of the sheet and of the styles. New elements must carry them, or they
    // would fall outside the namespace the part uses.
    std::string sheetPrefix;
    std::string stylesPrefix;
    // The index of the border made for this report; -1 until ThinBorder has added it.
    int thinBorder = -1;
    std::map<std::tuple<int, int, int>, int> derived;  // (base xf, field, value) -> xf

    // The pointer is good until entries is next added to or removed from.
    std::string* Entry(const std::string& name)
    {
        for (auto& entry : entries)
            if (entry.first == name)
                return &entry.second;
        return nullptr;
    }

    void Put(const std::string& name, std::string bytes)
    {
        if (std::string* entry = Entry(name))
            *entry = std::move(bytes);
        else
            entries.emplace_back(name, std::move(bytes));
    }

    void Remove(const std::string& name)
    {
        entries.erase(std::remove_if(entries.begin(), entries.end(), [&](auto& e) { return e.first == name; }),
                      entries.end());
    }

    bool Parse(const std::string& name, pugi::xml_document& document)
    {
        std::string* bytes = Entry(name);
        // pugixml parses its own copy, so the entry's bytes stay as they were. False covers both a
        // missing entry and one that does not parse.
        return bytes && document.load_buffer(bytes->data(), bytes->size(), kParse, pugi::encoding_auto);
    }

    // The target of the first relationship of a type (its URI's last segment) or id.
    static std::string Target(pugi::xml_node relationships, const char* type, const char* id = nullptr)
    {
        for (pugi::xml_node r : relationships.children()) {
            if (!Is(r, "Relationship"))
                continue;
            std::string t = r.attribute("Type").value();
            // With an id the type is not looked at and may be null. Without one the type must be
            // the whole last segment: "styles" matches ".../relationships/styles", whichever base
            // URI, Transitional or Strict, stands before it.
            if (id ? std::strcmp(r.attribute("Id").value(), id) == 0
                   : t.size() > std::strlen(type) && t.compare(t.size() - std::strlen(type), std::string::npos, type) == 0 &&
                         t[t.size() - std::strlen(type) - 1] == '/')
                return r.attribute("Target").value();
        }
        return {};
    }

    pugi::xml_node SheetData() { return Child(sheet.document_element(), "sheetData"); }

    // Gives 0 when the number is missing or unreadable, which is below any real row.
    static int RowNumber(pugi::xml_node row) { return ToInt(row.attribute("r").value(), 0); }
    static int ColumnNumber(pugi::xml_node cell) { return Range::FromAddress(cell.attribute("r").value()).Column(); }

    // The child of parent named local whose number is n, the children kept in the order of
    // their numbers; made in its place, with ref as its address, when create.
    template <class NumberOf>
    pugi::xml_node Ordered(pugi::xml_node parent, const char* local, int n, NumberOf number, const std::string& ref,
                           bool create)
    {
        // The first sibling with a higher number. Asked for B between A and D, the loop stops at D
        // and the new cell goes before it; with no higher one it is appended. This works only
        // while the numbers ascend.
        pugi::xml_node before;
        for (pugi::xml_node child : parent.children()) {
            if (!Is(child, local))
                continue;
            const int k = number(child);
            if (k == n)
                return child;
            if (k > n) {
                before = child;
                break;
            }
        }
        if (!create)
            return {};
        const std::string name = sheetPrefix + local;
        pugi::xml_node made = before ? parent.insert_child_before(name.c_str(), before) : parent.append_child(name.c_str());
        made.append_attribute("r") = ref.c_str();
        return made;
    }

    pugi::xml_node Row(int r, bool create)
    {
        return Ordered(SheetData(), "row", r, RowNumber, std::to_string(r), create);
    }

    // With create, the row is made first when needed. Without it, a missing row or cell gives a
    // null node and the sheet stays unchanged.
    pugi::xml_node Cell(int r, int c, bool create)
    {
        pugi::xml_node row = Row(r, create);
        return row ? Ordered(row, "c", c, ColumnNumber, Range(r, c).Address(), create) : pugi::xml_node();
    }

    // Gives every row and cell its number, so that the edits can rely on them.
    bool Number()
    {
        pugi::xml_node data = SheetData();
        if (!data)
            return false;
        int lastRow = 0;
        for (pugi::xml_node row : data.children()) {
            if (!Is(row, "row"))
                continue;
            // The format lets rows and cells leave their number out; they then follow the one
            // before. After row 3, an unnumbered row becomes 4.
            int r = row.attribute("r") ? RowNumber(row) : lastRow + 1;
            // Numbers that repeat or run backwards make the sheet unreadable for this class,
            // because Ordered would look in the wrong place.
            if (r <= lastRow || r > kMaxRow)
                return false;
            if (!row.attribute("r"))
                row.append_attribute("r") = r;
            lastRow = r;
            int lastColumn = 0;
            for (pugi::xml_node cell : row.children()) {
                if (!Is(cell, "c"))
                    continue;
                // A cell's address must name the row it sits in and a column right of the last
                // one.
                Range at = cell.attribute("r") ? Range::FromAddress(cell.attribute("r").value()) : Range(r, lastColumn + 1);
                if (at.IsEmpty() || at.Row() != r || at.Column() <= lastColumn)
                    return false;
                if (!cell.attribute("r"))
                    cell.append_attribute("r") = at.Address().c_str();
                lastColumn = at.Column();
            }
        }
        return true;
    }

    // The text as stored: an inline string, a shared string found by index, or the bare value, so
    // a number comes without its display format. An index outside the table gives an empty text.
    std::wstring CellText(pugi::xml_node cell) const
    {
        std::string type = cell.attribute("t").value();
        if (type == "inlineStr")
            return RunText(Child(cell, "is"));
        const char* value = Child(cell, "v").text().get();
        if (type == "s") {
            int index = ToInt(value, -1);
            return index >= 0 && index < static_cast<int>(shared.size()) ? shared[index] : std::wstring();
        }
        return Wide(value);
    }

    // The schema fixes the order of the style sheet's children. before is a null-terminated list
    // of the elements that may follow the wanted one, and a new element goes in front of the first
    // of them that exists.
    pugi::xml_node StylesChild(const char* local, const char* before[])
    {
        pugi::xml_node root = styles.document_element();
        if (pugi::xml_node found = Child(root, local))
            return found;
        for (int i = 0; before[i]; ++i)
            if (pugi::xml_node next = Child(root, before[i]))
                return root.insert_child_before((stylesPrefix + local).c_str(), next);
        return root.append_child((stylesPrefix + local).c_str());
    }

    // The count attribute is brought into line with the elements after each addition.
    static void Recount(pugi::xml_node list, const char* local)
    {
        int count = 0;
        for (pugi::xml_node child : list.children())
            count += Is(child, local) ? 1 : 0;
        if (!list.attribute("count"))
            list.append_attribute("count");
        list.attribute("count") = count;
    }

    // Gives the id of a format showing exactly that many decimals; 3 needs the code "0.000". A
    // format with the same code is reused before a new one is added.
    int NumberFormat(int decimals)
    {
        if (decimals == 0)
            return 1;  // built in: "0"
        if (decimals == 2)
            return 2;  // built in: "0.00"
        const std::string code = "0." + std::string(decimals, '0');
        static const char* before[] = {"fonts", "fills", "borders", "cellStyleXfs", "cellXfs", nullptr};
        pugi::xml_node formats = StylesChild("numFmts", before);
        // Custom format ids start at 164, after the range kept for built-in ones. If the highest
        // in use is 170, the new one is 171.
        int highest = 163;
        for (pugi::xml_node f : formats.children()) {
            if (!Is(f, "numFmt"))
                continue;
            int id = ToInt(f.attribute("numFmtId").value(), 0);
            if (code == f.attribute("formatCode").value())
                return id;
            highest = std::max(highest, id);
        }
        pugi::xml_node made = formats.append_child((stylesPrefix + "numFmt").c_str());
        made.append_attribute("numFmtId") = highest + 1;
        made.append_attribute("formatCode") = code.c_str();
        Recount(formats, "numFmt");
        return highest + 1;
    }

    int ThinBorder()
    {
        if (thinBorder >= 0)
            return thinBorder;
        static const char* before[] = {"cellStyleXfs", "cellXfs", nullptr};
        pugi::xml_node borders = StylesChild("borders", before);
        // Cell formats refer to a border by its position from zero, so the count before the new
        // border is added is its index.
        int count = 0;
        for (pugi::xml_node b : borders.children())
            count += Is(b, "border") ? 1 : 0;
        pugi::xml_node border = borders.append_child((stylesPrefix + "border").c_str());
        // The schema wants the sides in this order, with the diagonal after them.
        for (const char* side : {"left", "right", "top", "bottom"}) {
            pugi::xml_node line = border.append_child((stylesPrefix + side).c_str());
            line.append_attribute("style") = "thin";
            line.append_child((stylesPrefix + "color").c_str()).append_attribute("indexed") = 64;
        }
        border.append_child((stylesPrefix + "diagonal").c_str());
        Recount(borders, "border");
        return thinBorder = count;
    }

    // The cell format that is `base` with one field changed, made once per combination.
    int Derive(int base, const char* field, const char* apply, int value)
    {
        // The first letter tells numFmtId from every other field, which is enough for the two in
        // use. A third field would share its key with borderId and has to get a number of its own
        // here.
        auto key = std::make_tuple(base, field[0] == 'n' ? 0 : 1, value);
        if (auto found = derived.find(key); found != derived.end())
            return found->second;
        pugi::xml_node xfs = Child(styles.document_element(), "cellXfs");
        std::vector<pugi::xml_node> list;
        for (pugi::xml_node xf : xfs.children())
            if (Is(xf, "xf"))
                list.push_back(xf);
        pugi::xml_node made;
        if (base >= 0 && base < static_cast<int>(list.size())) {
            made = xfs.append_copy(list[base]);
        } else {
            // A base outside the list gets a plain format with all ids zero in place of a copy.
            made = xfs.append_child((stylesPrefix + "xf").c_str());
            for (const char* a : {"numFmtId", "fontId", "fillId", "borderId", "xfId"})
                made.append_attribute(a) = 0;
        }
        if (!made.attribute(field))
            made.append_attribute(field);
        made.attribute(field) = value;
        // The apply flag tells the spreadsheet program to use the field from this format.
        if (!made.attribute(apply))
            made.append_attribute(apply);
        made.attribute(apply) = 1;
        Recount(xfs, "xf");
        // The new format was appended, so its index is the number of formats there were before.
        int index = static_cast<int>(list.size());
        derived[key] = index;
        return index;
    }

    void Style(pugi::xml_node cell, const char* field, const char* apply, int value)
    {
        // A cell without a style uses format 0, so that is the base.
        int base = ToInt(cell.attribute("s").value(), 0);
        int xf = Derive(base, field, apply, value);
        if (!cell.attribute("s"))
            cell.append_attribute("s");
        cell.attribute("s") = xf;
    }

    pugi::xml_node Columns(bool create)
    {
        pugi::xml_node root = sheet.document_element();
        pugi::xml_node cols = Child(root, "cols");
        // The schema requires the column records to stand before the sheet data.
        if (!cols && create)
            cols = root.insert_child_before((sheetPrefix + "cols").c_str(), SheetData());
        return cols;
    }

    // The column record that covers column; none when the sheet gives it no record.
    pugi::xml_node ColumnRecord(int column) const
    {
        pugi::xml_node cols = Child(sheet.document_element(), "cols");
        // One record can cover a run of columns, so the column is tested against min and max, both
        // inclusive.
        for (pugi::xml_node col : cols.children())
            if (Is(col, "col") && ToInt(col.attribute("min").value(), 0) <= column &&
                column <= ToInt(col.attribute("max").value(), 0))
                return col;
        return {};
    }

    static void Set(pugi::xml_node node, const char* name, const char* value)
    {
        if (!node.attribute(name))
            node.append_attribute(name);
        node.attribute(name) = value;
    }

    // Takes out the value, formula or inline string and the type but leaves the address and the
    // style, so new content appears in the template's formatting.
    static void Empty(pugi::xml_node cell)
    {
        while (pugi::xml_node child = cell.first_child())
            cell.remove_child(child);
        cell.remove_attribute("t");
    }

    pugi::xml_node FirstPictureAnchor(pugi::xml_node& picture)
    {
        // Goes by the order in the drawing and looks only directly under an anchor, so a picture
        // inside a group is not found. picture is set only when an anchor is returned.
        for (pugi::xml_node anchor : drawing.document_element().children()) {
            if (!Is(anchor, "twoCellAnchor") && !Is(anchor, "oneCellAnchor") && !Is(anchor, "absoluteAnchor"))
                continue;
            if (pugi::xml_node pic = Child(anchor, "pic")) {
                picture = pic;
                return anchor;
            }
        }
        return {};
    }

    // --- reading: from the package's relationships to the parts the edits work on ---------

    // The package's main part and its active sheet.
    bool ReadActiveSheet(std::string& error)
    {
        pugi::xml_document rels;
        if (!Parse("[Content_Types].xml", contentTypes) || !Parse("_rels/.rels", rels)) {
            error = "not a workbook package";
            return false;
        }
        workbookPath = Resolve("", Target(rels.document_element(), "officeDocument"));
        pugi::xml_document workbook;
        if (workbookPath.empty() || !Parse(workbookPath, workbook) ||
            !Parse(RelationshipsOf(workbookPath), workbookRels)) {
            error = "no workbook part";
            return false;
        }
        pugi::xml_node root = workbook.document_element();
        // The active tab counts from zero; without the attribute the first sheet is taken.
        int active = ToInt(Attribute(Child(Child(root, "bookViews"), "workbookView"), "activeTab").value(), 0);
        pugi::xml_node entry;
        int index = 0;
        // The counter moves on for sheet elements alone, as the test before it ends the condition
        // for other nodes.
        for (pugi::xml_node s : Child(root, "sheets").children())
            if (Is(s, "sheet") && index++ == active)
                entry = s;
        std::string sheetTarget = entry ? Target(workbookRels.document_element(), nullptr, Attribute(entry, "id").value()) : "";
        sheetPath = sheetTarget.empty() ? std::string() : Resolve(Folder(workbookPath), sheetTarget);
        // Number runs as soon as the sheet is parsed, since lookups and edits depend on it.
        if (sheetPath.empty() || !Parse(sheetPath, sheet) || !Number()) {
            error = "no readable active sheet";
            return false;
        }
        sheetPrefix = Prefix(sheet.document_element());
        return true;
    }

    // The styles, the shared strings and the computation chain the workbook names.
    bool ReadWorkbookParts(std::string& error)
    {
        const std::string folder = Folder(workbookPath);
        std::string stylesTarget = Target(workbookRels.document_element(), "styles");
        stylesPath = stylesTarget.empty() ? std::string() : Resolve(folder, stylesTarget);
        // Styles are required, and cellXfs within them, because Derive appends its formats there.
        if (stylesPath.empty() || !Parse(stylesPath, styles) || !Child(styles.document_element(), "cellXfs")) {
            error = "no readable styles";
            return false;
        }
        stylesPrefix = Prefix(styles.document_element());

        std::string strings = Target(workbookRels.document_element(), "sharedStrings");
        // A workbook without shared strings is accepted, but one that names them and cannot
        // deliver them is not: its cells could not be read.
        if (!strings.empty()) {
            pugi::xml_document sst;
            if (!Parse(Resolve(folder, strings), sst)) {
                error = "unreadable shared strings";
                return false;
            }
            // Empty strings are added too; skipping one would shift the index of all that follow.
            for (pugi::xml_node si : sst.document_element().children())
                if (Is(si, "si"))
                    shared.push_back(RunText(si));
        }
        std::string chain = Target(workbookRels.document_element(), "calcChain");
        calcChainPath = chain.empty() ? std::string() : Resolve(folder, chain);
        return true;
    }

    // The sheet's drawing with its relationships, when the sheet has one.
    bool ReadDrawing(std::string& error)
    {
        // No drawing is no error: drawingPath stays empty and the picture methods report that
        // there is no picture. A drawing that is named but cannot be read fails the opening.
        pugi::xml_node reference = Child(sheet.document_element(), "drawing");
        if (!reference)
            return true;
        pugi::xml_document sheetRels;
        std::string target;
        if (Parse(RelationshipsOf(sheetPath), sheetRels))
            target = Target(sheetRels.document_element(), nullptr, Attribute(reference, "id").value());
        drawingPath = target.empty() ? std::string() : Resolve(Folder(sheetPath), target);
        if (drawingPath.empty() || !Parse(drawingPath, drawing)) {
            error = "unreadable drawing";
            return false;
        }
        // The result does not matter, because a drawing may have no relationships;
        // ReplaceFirstPicture makes the document when it has no root.
        Parse(RelationshipsOf(drawingPath), drawingRels);
        return true;
    }

    // --- saving: the parts brought up to date and put back among the entries ---------------

    // A workbook, not a template; the computation chain would name cells that moved, and the
    // spreadsheet program rebuilds it.
    void MakeWorkbook()
    {
        pugi::xml_node types = contentTypes.document_element();
        for (pugi::xml_node o : types.children()) {
            if (!Is(o, "Override"))
                continue;
            // Part names begin with a slash here but not among the entries; Resolve brings them to
            // the same form.
            std::string part = Resolve("", o.attribute("PartName").value());
            if (part == workbookPath && std::strcmp(o.attribute("ContentType").value(), kTemplateType) == 0)
                o.attribute("ContentType") = kWorkbookType;
        }
        if (calcChainPath.empty())
            return;
        // The chain is named in three places, the entry, its content type and the workbook's
        // relationship, and all three go, so nothing refers to a part that is gone.
        Remove(calcChainPath);
        for (pugi::xml_node o = types.first_child(); o;) {
            // The next node is fetched first, because a removed node can no longer lead to it.
            pugi::xml_node next = o.next_sibling();
            if (Is(o, "Override") && Resolve("", o.attribute("PartName").value()) == calcChainPath)
                types.remove_child(o);
            o = next;
        }
        pugi::xml_node rels = workbookRels.document_element();
        for (pugi::xml_node r = rels.first_child(); r;) {
            pugi::xml_node next = r.next_sibling();
            if (Is(r, "Relationship") && Resolve(Folder(workbookPath), r.attribute("Target").value()) == calcChainPath)
                rels.remove_child(r);
            r = next;
        }
        // Put back here because PutEditedParts does not write this document; without a chain it is
        // unchanged and its entry stays as read.
        Put(RelationshipsOf(workbookPath), Serialize(workbookRels));
    }

    // The used area and the rows' cell spans follow the edits.
    void FitDimension()
    {
        // Starts with first beyond the grid and last before it, so the first cell met sets both.
        // Without a cell, last stays empty and "A1" is written.
        Range first(kMaxRow + 1, kMaxColumn + 1), last(0, 0);
        for (pugi::xml_node row : SheetData().children()) {
            if (!Is(row, "row"))
                continue;
            // The spans are an optional hint about the columns in use and may no longer fit after
            // the edits, so they are dropped.
            row.remove_attribute("spans");
            for (pugi::xml_node cell : row.children()) {
                if (!Is(cell, "c"))
                    continue;
                Range at = Range::FromAddress(cell.attribute("r").value());
                first = Range(std::min(first.Row(), at.Row()), std::min(first.Column(), at.Column()));
                last = Range(std::max(last.Row(), at.Row()), std::max(last.Column(), at.Column()));
            }
        }
        if (pugi::xml_node dimension = Child(sheet.document_element(), "dimension")) {
            // Cells at B2 and D9 give "B2:D9", even if neither corner of a larger area holds a
            // cell itself.
            std::string ref = last.IsEmpty() ? "A1" : first.Address() + ":" + last.Address();
            dimension.attribute("ref") = ref.c_str();
        }
    }

    void PutEditedParts()
    {
        Put("[Content_Types].xml", Serialize(contentTypes));
        Put(sheetPath, Serialize(sheet));
        Put(stylesPath, Serialize(styles));
        if (!drawingPath.empty()) {
            Put(drawingPath, Serialize(drawing));
            // Without a root there is nothing to write, and no empty relationships part is added.
            if (drawingRels.document_element())
                Put(RelationshipsOf(drawingPath), Serialize(drawingRels));
        }
    }
};

Workbook::Workbook() : mParts(std::make_unique<Parts>()) {}
Workbook::~Workbook() = default;

bool Workbook::Open(const std::string& bytes)
{
    // A fresh Parts also drops the cached border and derived formats, whose indexes belong to the
    // styles of the workbook opened before.
    mParts = std::make_unique<Parts>();
    mError.clear();
    Parts& p = *mParts;
    if (!ReadPackage(bytes, {kMaxEntries, kMaxEntrySize, kMaxTotalSize}, p.entries, mError))
        return false;
    // The order is needed: the second reader uses the workbook's path and relationships and the
    // third the sheet, all set by the first. The chain stops at the first failure with its reason
    // in mError.
    return p.ReadActiveSheet(mError) && p.ReadWorkbookParts(mError) && p.ReadDrawing(mError);
}

// Searches row by row from the left and returns the first cell whose whole text equals text, with
// case counting. An empty range means there is none.
Range Workbook::Find(const std::wstring& text) const
{
    Parts& p = *mParts;
    for (pugi::xml_node row : p.SheetData().children()) {
        if (!Is(row, "row"))
            continue;
        for (pugi::xml_node cell : row.children())
            if (Is(cell, "c") && p.CellText(cell) == text)
                return Range::FromAddress(cell.attribute("r").value());
    }
    return {};
}

std::wstring Workbook::Text(int row, int column) const
{
    pugi::xml_node cell = mParts->Cell(row, column, false);
    return cell ? mParts->CellText(cell) : std::wstring();
}

// Moves the cells of the given columns down by rows, from at's row on; cells outside those columns
// keep their place. With 3 rows and 2 columns at B5, B6 becomes B9 while D6 stays.
void Workbook::Insert(Range at, int rows, int columns)
{
    Parts& p = *mParts;
    if (at.IsEmpty() || rows <= 0 || columns <= 0)
        return;
    const int last = std::min(kMaxColumn, at.Column() + columns - 1);
    // Collected before anything moves, because the moves add rows to the sheet that the loop must
    // not visit.
    std::vector<pugi::xml_node> below;
    for (pugi::xml_node row : p.SheetData().children())
        if (Is(row, "row") && Parts::RowNumber(row) >= at.Row())
            below.push_back(row);
    // From the bottom up, so a cell always moves into a row whose band was already emptied.
    for (auto it = below.rbegin(); it != below.rend(); ++it) {
        const int r = Parts::RowNumber(*it);
        // Also a list of its own, since moving a cell takes it out of the row being walked.
        std::vector<pugi::xml_node> band;
        for (pugi::xml_node cell : it->children())
            if (Is(cell, "c") && Parts::ColumnNumber(cell) >= at.Column() && Parts::ColumnNumber(cell) <= last)
                band.push_back(cell);
        for (pugi::xml_node cell : band) {
            const int c = Parts::ColumnNumber(cell);
            if (r + rows <= kMaxRow) {
                pugi::xml_node target = p.Cell(r + rows, c, true);
                target.parent().insert_move_after(cell, target);
                target.parent().remove_child(target);
                cell.attribute("r") = Range(r + rows, c).Address().c_str();
            } else {
                // Cells that would pass the last row of the sheet are dropped.
                it->remove_child(cell);
            }
        }
    }
}

// Stores the text in the cell itself, which leaves the shared string table and its indexes alone.
// The cell is made when missing, and an existing one keeps its style.
void Workbook::Text(int row, int column, const std::wstring& text)
{
    pugi::xml_node cell = mParts->Cell(row, column, true);
    Parts::Empty(cell);
    cell.append_attribute("t") = "inlineStr";
    pugi::xml_node t = cell.append_child((mParts->sheetPrefix + "is").c_str()).append_child((mParts->sheetPrefix + "t").c_str());
    // Without this attribute blanks at either end of the text may be lost when the sheet is read.
    if (!text.empty() && (text.front() == L' ' || text.back() == L' '))
        t.append_attribute("xml:space") = "preserve";
    t.text() = Utf8(text).c_str();
}

// A plain decimal becomes a number whose format shows as many decimals as the text had: "12.340"
// is stored as a number and still shown with three. Anything else is written by Text.
void Workbook::Value(int row, int column, const std::wstring& text)
{
    const int decimals = Decimals(text);
    if (decimals < 0) {
        Text(row, column, text);
        return;
    }
    pugi::xml_node cell = mParts->Cell(row, column, true);
    Parts::Empty(cell);
    // With the type removed by Empty, the value counts as a number.
    cell.append_child((mParts->sheetPrefix + "v").c_str()).text() = Utf8(text).c_str();
    mParts->Style(cell, "numFmtId", "applyNumberFormat", mParts->NumberFormat(decimals));
}

// Removes the cell altogether, with its style, so a later write at this place starts from the
// default format.
void Workbook::Clear(Range at)
{
    if (at.IsEmpty())
        return;
    if (pugi::xml_node cell = mParts->Cell(at.Row(), at.Column(), false))
        cell.parent().remove_child(cell);
}

void Workbook::Border(int column1, int row1, int column2, int row2)
{
    // The corners may come in any order. An area that reaches outside the sheet is ignored as a
    // whole, not cut down.
    if (column1 > column2)
        std::swap(column1, column2);
    if (row1 > row2)
        std::swap(row1, row2);
    if (column1 < 1 || row1 < 1 || column2 > kMaxColumn || row2 > kMaxRow)
        return;
    const int border = mParts->ThinBorder();
    for (int r = row1; r <= row2; ++r)
        for (int c = column1; c <= column2; ++c)
            mParts->Style(mParts->Cell(r, c, true), "borderId", "applyBorder", border);
}

double Workbook::Width(int column) const
{
    pugi::xml_node col = mParts->ColumnRecord(column);
    return col ? col.attribute("width").as_double() : 0.0;
}

// Widens the column when text needs more room and never narrows it, so calling it for each cell of
// a column ends with the widest. "H視野" needs 5 + 2 = 7.
void Workbook::FitWidth(int column, const std::wstring& text)
{
    if (column < 1 || column > kMaxColumn || text.empty())
        return;
    Parts& p = *mParts;
    // One character's room on either side, as the spreadsheet programs leave by default.
    const double width = TextWidth(text) + 2.0;
    pugi::xml_node col = p.ColumnRecord(column);
    if (col && col.attribute("width").as_double() >= width)
        return;
    if (!col) {
        pugi::xml_node cols = p.Columns(true);
        // The last record that ends before this column; the new one goes behind it, or to the
        // front without one, which keeps the records ascending.
        pugi::xml_node after;
        for (pugi::xml_node c : cols.children())
            if (Is(c, "col") && ToInt(c.attribute("max").value(), 0) < column)
                after = c;
        col = after ? cols.insert_child_after((p.sheetPrefix + "col").c_str(), after)
                    : cols.prepend_child((p.sheetPrefix + "col").c_str());
        Parts::Set(col, "min", std::to_string(column).c_str());
        Parts::Set(col, "max", std::to_string(column).c_str());
    } else {
        // A record of several columns keeps the others as they were.
        const int min = ToInt(col.attribute("min").value(), column);
        const int max = ToInt(col.attribute("max").value(), column);
        // For column 4 in a record of 2 to 6, a copy for 2 to 3 goes before and one for 5 to 6
        // behind, and the record itself shrinks to 4.
        if (min < column)
            col.parent().insert_copy_before(col, col).attribute("max") = column - 1;
        if (column < max)
            col.parent().insert_copy_after(col, col).attribute("min") = column + 1;
        col.attribute("min") = column;
        col.attribute("max") = column;
    }
    char number[32];
    std::snprintf(number, sizeof number, "%.2f", width);
    Parts::Set(col, "width", number);
    // Marks the width as set explicitly rather than the default.
    Parts::Set(col, "customWidth", "1");
}

// Reports where the first picture stands and how large it is; false when the sheet has no drawing
// or no picture. Columns and rows in an anchor count from zero, unlike those of Range.
bool Workbook::FirstPicture(std::wstring& alternativeText, PictureFrame& frame) const
{
    Parts& p = *mParts;
    pugi::xml_node picture;
    pugi::xml_node anchor = p.drawingPath.empty() ? pugi::xml_node() : p.FirstPictureAnchor(picture);
    if (!anchor)
        return false;
    alternativeText = Wide(Child(Child(picture, "nvPicPr"), "cNvPr").attribute("descr").value());
    frame = PictureFrame();
    if (pugi::xml_node from = Child(anchor, "from")) {
        frame.column = ToInt(Child(from, "col").text().get(), 0);
        frame.row = ToInt(Child(from, "row").text().get(), 0);
        frame.columnOffset = ToInt64(Child(from, "colOff").text().get());
        frame.rowOffset = ToInt64(Child(from, "rowOff").text().get());
    } else if (pugi::xml_node pos = Child(anchor, "pos")) {
        frame.columnOffset = ToInt64(pos.attribute("x").value());
        frame.rowOffset = ToInt64(pos.attribute("y").value());
    }
    pugi::xml_node ext = Child(anchor, "ext");
    // An anchor between two cells has no size of its own, so the size is taken from the picture's
    // shape. If that is missing too, both sides come out as 0.
    if (!ext)
        ext = Child(Child(Child(picture, "spPr"), "xfrm"), "ext");
    frame.width = ToInt64(ext.attribute("cx").value());
    frame.height = ToInt64(ext.attribute("cy").value());
    return true;
}

// Stores the new image as a part of its own, points the first picture to it and sets its place and
// size from frame. The part the picture used before stays in the package.
bool Workbook::ReplaceFirstPicture(const std::string& png, const PictureFrame& frame)
{
    Parts& p = *mParts;
    pugi::xml_node picture;
    pugi::xml_node anchor = p.drawingPath.empty() ? pugi::xml_node() : p.FirstPictureAnchor(picture);
    if (!anchor)
        return false;
    const std::string prefix = Prefix(anchor);

    // The picture's own part and the drawing's relationship to it.
    int n = 1;
    // Counts up to the first free name, so a template that already holds report1.png gets
    // report2.png.
    while (p.Entry(Resolve(Folder(p.drawingPath), "../media/report" + std::to_string(n) + ".png")))
        ++n;
    const std::string target = "../media/report" + std::to_string(n) + ".png";
    p.Put(Resolve(Folder(p.drawingPath), target), png);
    // A drawing without relationships has an empty document here, so the root is made first.
    if (!p.drawingRels.document_element()) {
        p.drawingRels.append_child(pugi::node_declaration).append_attribute("version") = "1.0";
        p.drawingRels.append_child("Relationships").append_attribute("xmlns") = kRelationships;
    }
    pugi::xml_node relationships = p.drawingRels.document_element();
    std::string id;
    // Tries ids until one has no target yet, since an id must be unique among the drawing's
    // relationships.
    for (int k = n;; ++k) {
        id = "rIdReport" + std::to_string(k);
        if (Parts::Target(relationships, nullptr, id.c_str()).empty())
            break;
    }
    pugi::xml_node relationship = relationships.append_child("Relationship");
    relationship.append_attribute("Id") = id.c_str();
    relationship.append_attribute("Type") = kImageType;
    relationship.append_attribute("Target") = target.c_str();

    pugi::xml_node blip = Child(Child(picture, "blipFill"), "blip");
    if (!blip)
        return false;
    pugi::xml_attribute embed = Attribute(blip, "embed");
    if (!embed)
        embed = blip.append_attribute("r:embed");
    embed = id.c_str();
    // A link would name a second source for the image beside the embedded part.
    if (pugi::xml_attribute link = Attribute(blip, "link"))
        blip.remove_attribute(link);
    pugi::xml_node properties = Child(Child(picture, "nvPicPr"), "cNvPr");
    // The alternative text was the marker and should not show in the finished report.
    properties.remove_attribute("descr");
    properties.attribute("name") = ("Picture " + std::to_string(n)).c_str();

    // The new picture stands at the cell corner with its own size: one cell anchors it.
    if (Is(anchor, "twoCellAnchor")) {
        // An anchor between two cells takes its size from both corners and would stretch the
        // picture to the old frame. It therefore becomes a one-cell anchor, which has no end cell
        // and no editAs.
        anchor.set_name((prefix + "oneCellAnchor").c_str());
        anchor.remove_attribute("editAs");
        if (pugi::xml_node to = Child(anchor, "to"))
            anchor.remove_child(to);
        pugi::xml_node from = Child(anchor, "from");
        if (!from) {
            from = anchor.prepend_child((prefix + "from").c_str());
            for (const char* field : {"col", "colOff", "row", "rowOff"})
                from.append_child((prefix + field).c_str()).text() = 0;
        }
        // The schema wants the size directly behind the start cell. Its values are filled in
        // below.
        anchor.insert_child_after((prefix + "ext").c_str(), from);
    }
    if (pugi::xml_node from = Child(anchor, "from")) {
        Child(from, "col").text() = frame.column;
        Child(from, "colOff").text() = static_cast<long long>(frame.columnOffset);
        Child(from, "row").text() = frame.row;
        Child(from, "rowOff").text() = static_cast<long long>(frame.rowOffset);
    } else if (pugi::xml_node pos = Child(anchor, "pos")) {
        pos.attribute("x") = static_cast<long long>(frame.columnOffset);
        pos.attribute("y") = static_cast<long long>(frame.rowOffset);
    }
    // The size stands in the anchor and again in the picture's shape; both are set so that they
    // agree.
    std::vector<pugi::xml_node> sizes = {Child(anchor, "ext"), Child(Child(Child(picture, "spPr"), "xfrm"), "ext")};
    for (pugi::xml_node ext : sizes) {
        if (!ext)
            continue;
        for (const char* a : {"cx", "cy"})
            if (!ext.attribute(a))
                ext.append_attribute(a);
        ext.attribute("cx") = static_cast<long long>(frame.width);
        ext.attribute("cy") = static_cast<long long>(frame.height);
    }

    // The package must know the picture's kind.
    pugi::xml_node types = p.contentTypes.document_element();
    bool known = false;
    // Extensions are compared without regard to case, so an existing "PNG" entry prevents a second
    // one.
    for (pugi::xml_node d : types.children())
        if (Is(d, "Default") && strcasecmp(d.attribute("Extension").value(), "png") == 0)
            known = true;
    if (!known) {
        pugi::xml_node d = types.prepend_child("Default");
        d.append_attribute("Extension") = "png";
        d.append_attribute("ContentType") = "image/png";
    }
    return true;
}

// The documents are brought up to date first and serialized afterwards; a change made after
// PutEditedParts would not reach the package. On failure the reason is in mError and bytes is
// empty.
bool Workbook::Save(std::string& bytes)
{
    Parts& p = *mParts;
    mError.clear();
    p.MakeWorkbook();
    p.FitDimension();
    p.PutEditedParts();
    return WritePackage(p.entries, bytes, mError);
}

}  // namespace zel::application::report::excel
