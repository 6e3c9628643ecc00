// Writes the seed corpora of the fuzz targets into <folder>/<target>/, each seed made by the
// project's own writers (pictures with the microscope's block, listings, tables, settings,
// archives, stores, frames) in the form the target reads. Run by scripts/fuzz before the
// targets; the seeds are also kept in the repository under fuzz/corpus/.
//
//     fuzz_seeds <folder>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sodium.h>

#include "calibration/Manager.h"
#include "device/transceiver/tcpip/Message.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/PatternBlocks.h"
#include "fuzz/ShapeStandIn.h"
#include "fzmodule/patternsearch.h"
#include "interface/info/I5169FileInfo.h"
#include "shape/archive/Archive.h"
#include "shape/base/Plane.h"
#include "tests/interface/metadata_fixtures.h"
#include "tools/converter.h"
#include "tools/file/csv.h"
#include "tools/file/xml.h"

namespace fs = std::filesystem;
using zel::tools::string;
using Bytes = std::vector<uint8_t>;

namespace {

// Set once by main before the first seed is written; Seed puts the target's folder and the seed's
// name after it.
fs::path gRoot;

// An existing seed of the same name is replaced, so a rerun refreshes the corpus and two seeds of
// one target must not share a name. A file that cannot be opened or written ends the whole run
// with exit code 1.
void Seed(const char* target, const char* name, const Bytes& bytes)
{
    const fs::path folder = gRoot / target;
    fs::create_directories(folder);
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "cannot write %s/%s\n", target, name);
        std::exit(1);
    }
}

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }
Bytes Utf8(const string& text) { return Text(string::converter::Mbcs(text.Safe())); }

// A file that cannot be opened gives an empty vector, not an error.
Bytes ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Puts the selector bytes, which many targets take from the front of their input, before the
// file's own bytes.
Bytes Prefixed(std::initializer_list<uint8_t> head, const Bytes& rest)
{
    Bytes bytes(head);
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    return bytes;
}

// The encoding of Input::Range(low, ...) giving value, and of Input::Byte.
void Range(Bytes& out, int low, int value)
{
    // The distance from low goes out as four bytes, lowest first: low -8 and value -3 give 5,
    // written 05 00 00 00. A value below low would wrap to a huge number, and the upper bound is
    // not checked here, so callers must stay within the target's range.
    const uint32_t v = static_cast<uint32_t>(value - low);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Names are reused between seeds, so a scratch file must be read back before the next one is
// written over it.
fs::path Scratch(const char* name) { return fs::path(zel::fuzz::ScratchFolder()) / name; }
string Wide(const fs::path& path) { return zel::fuzz::Wide(path.string()); }

// ---- pictures

// The smallest GIF: one 2 x 2 frame of a two-colour table.
Bytes Gif()
{
    // The image target reads bytes 6 to 9 itself, low byte first, as width and height: 2 x 2 is 4
    // pixels, far below its limit, so the seed is not skipped.
    return {'G', 'I', 'F', '8', '9', 'a', 2, 0, 2, 0, 0x80, 0, 0,
            0, 0, 0, 255, 255, 255,
            ',', 0, 0, 0, 0, 2, 0, 2, 0, 0,
            2, 3, 0x84, 0x1D, 0x05, 0, ';'};
}

void ImageSeeds()
{
    namespace fx = zel::test::fixtures;
    // Both metadata blocks are built from this one record and differ only in the camera part.
    fx::CalibrationRecord record;
    record.lens = "LENS-A";
    record.adapter = "x1";
    record.magnification = "100";
    const auto first = fx::Exif(L"VHX-5169", fx::MakerBlock(record, fx::FirstCamera{}));
    const auto second = fx::Exif(L"VHX-5169", fx::MakerBlock(record, fx::SecondCamera{}));
    // The order must match the image target's table of extensions, because the index t becomes the
    // first byte that picks the file type there.
    const char* const types[] = {"jpg", "png", "tif", "bmp"};
    for (uint8_t t = 0; t < 4; ++t) {
        for (int layout = 0; layout < 2; ++layout) {
            const fs::path path = Scratch((std::string("picture.") + types[t]).c_str());
            fx::WritePicture(path, 12, 8, layout == 0 ? first : second);
            Seed("image_file", (std::string(types[t]) + (layout ? "-second" : "-first")).c_str(),
                 Prefixed({t}, ReadFile(path)));
        }
    }
    // Selector 4 is the place of gif in the target's table, after the four types written above.
    Seed("image_file", "gif", Prefixed({4}, Gif()));
}

// ---- listings and telegram answers

string Listing(wchar_t separator)
{
    const wchar_t sep[2] = {separator, 0};
    string answer;
    for (const wchar_t* record : {L"1,sub,2024/01/02 03:04:05,1", L"0,image.jpg,2024/01/02 03:04:05,123456",
                                  L"0,note.txt,2023/12/31 23:59:59,0", L"1,empty,2024/01/01 00:00:00,0"}) {
        // The records are always parsed with a comma; only the output uses the wanted separator.
        // The node needs no telegram for parsing and formatting.
        zel::I5169FileInfo node(static_cast<zel::ITelegram*>(nullptr));
        node.Tokenize(record, L",");
        // Nothing is put between the records here, so each one's ending has to come from Text
        // itself.
        answer += node.Text(sep);
    }
    return answer;
}

void ListingSeeds()
{
    // The low bit of the first byte makes the target announce version 100 (0) or 101 (1), so it
    // has to agree with the separator of the listing.
    Seed("listing", "comma", Prefixed({0}, Utf8(Listing(L','))));
    Seed("listing", "tab", Prefixed({1}, Utf8(Listing(L'\t'))));
    Seed("listing", "false", Prefixed({0}, Text("FALSE")));
}

// Joins the answers with one zero byte between neighbours and none after the last. Empty answers
// survive: "TRUE", "", "", "BACKUPEND" has three zero bytes in a row.
Bytes Answers(std::initializer_list<string> answers)
{
    Bytes bytes;
    bool first = true;
    for (const string& a : answers) {
        if (!first)
            bytes.push_back(0);
        // A flag rather than a test for empty bytes: an empty first answer adds nothing, yet still
        // needs a zero byte after it.
        first = false;
        const Bytes b = Utf8(a);
        bytes.insert(bytes.end(), b.begin(), b.end());
    }
    return bytes;
}

void TelegramSeeds()
{
    // version, user access, login, current, make folder, get backup, dir, then the backup.
    const string files = Listing(L'\t');
    Seed("telegram", "backup", Answers({L"101", L"TRUE", L"TRUE", L"TRUE", L"FALSE", L"TRUE", files,
                                        L"BACKUPSTART", files, L"TRUE", L"TRUE", files, L"TRUE", L"TRUE",
                                        L"", L"", L"BACKUPEND"}));
    // The older version goes with comma listings, as 101 above goes with TAB ones.
    Seed("telegram", "old-device", Answers({L"100", L"INVALID", L"FALSE", L"TRUE", L"TRUE", L"FALSE",
                                            Listing(L','), L"BACKUPSTART", L"FALSE", L"FALSE", L"BACKUPEND"}));
}

// ---- device frames

void Append(Bytes& out, const void* data, size_t size)
{
    // With size 0 the range is empty and nothing is added, even if the pointer is null, as data()
    // of an empty vector may be.
    const auto* p = static_cast<const uint8_t*>(data);
    out.insert(out.end(), p, p + size);
}

void TextFrame(Bytes& out, const wchar_t* text)
{
    zel::device::transceiver::tcpip::Message message;
    message.MakeText(text);
    Append(out, message.Buffer(), static_cast<size_t>(message.Size()));
}

void FileFrame(Bytes& out, const wchar_t* name, const Bytes& content)
{
    using zel::device::transceiver::tcpip::Message;
    // The frame is header, fixed-size name block, then content. The header is filled by hand
    // because the content is appended separately.
    Message::Header header;
    // Counts the content alone, without the name block: 13 for "picture bytes".
    header.mLength = content.size();
    header.mCounter = 7;
    header.mType = Message::eFile;
    unsigned char head[Message::kHeaderSize + Message::kNameSize];
    header.Write(head);
    Message::MakeName(name, head + Message::kHeaderSize);
    Append(out, head, sizeof head);
    Append(out, content.data(), content.size());
}

void DeviceSeeds()
{
    // Frames simply follow one another in a seed, as they would in the peer's byte stream.
    Bytes texts;
    TextFrame(texts, L"TRUE");
    TextFrame(texts, Listing(L'\t').Safe());
    Seed("device_stream", "texts", texts);
    Bytes files;
    // This name and the next carry folders. The target's receiver aborts if a stored path is not
    // one plain name in its folder, so these seeds lead straight to the name handling.
    FileFrame(files, L"C:\\data\\image.jpg", Text("picture bytes"));
    FileFrame(files, L"../escape.txt", Text("refused"));
    TextFrame(files, L"BACKUPEND");
    // A frame of length 0 after a text frame: the header and name are the last bytes of the
    // stream.
    FileFrame(files, L"empty.bin", Bytes());
    Seed("device_stream", "files", files);
    Bytes big;
    // A body of 12000 bytes stays well under the target's limit of 150000, above which an input is
    // ignored.
    FileFrame(big, L"large.bin", Bytes(12000, 0x41));
    Seed("device_stream", "chunks", big);
}

// ---- tables, messages, settings

zel::tools::file::csv Table(std::initializer_list<std::initializer_list<const wchar_t*>> rows)
{
    zel::tools::file::csv table;
    for (const auto& cells : rows) {
        // The reference is used only until the next row is added. Rows may have different lengths.
        auto& row = table.Add();
        for (const wchar_t* cell : cells)
            row.Add(cell);
    }
    return table;
}

void CsvSeeds()
{
    // The cells cover what a separated table has to quote or keep: the separator, quotes, a line
    // break, an empty cell, non-ASCII text and a row shorter than the others.
    zel::tools::file::csv table = Table({{L"name", L"value, with a comma"}, {L"quoted \"text\"", L"12.5"},
                                         {L"line\r\nbreak", L"", L"日本語"}, {L"-42"}});
    for (const wchar_t separator : {L',', L'\t'}) {
        table.Separator(separator);
        const fs::path path = Scratch("table.csv");
        table.SaveUnicode(Wide(path).Safe());
        const Bytes unicode = ReadFile(path);
        // Bit 1 of the target's first byte means TAB and bit 0 the UTF-16LE reader, so a TAB table
        // is 3 as Unicode and 2 as 8-bit text.
        const uint8_t tab = separator == L'\t' ? 2 : 0;
        Seed("csv", separator == L'\t' ? "unicode-tab" : "unicode", Prefixed({static_cast<uint8_t>(1 | tab)}, unicode));
        // The same table as 8-bit text: the UTF-16LE body after its mark, as UTF-8.
        string body = string::converter::FromUtf16LE(unicode.data() + 2, unicode.size() - 2);
        Seed("csv", separator == L'\t' ? "utf8-tab" : "utf8", Prefixed({tab}, Utf8(body)));
        // The selector is the same as for UTF-8, as the target passes no encoding to the 8-bit
        // reader.
        Seed("csv", separator == L'\t' ? "cp932-tab" : "cp932",
             Prefixed({tab}, Text(string::converter::ToCodePage(body.Safe(), "CP932"))));
    }
}

void MessageSeeds(const fs::path& source)
{
    // This target takes its whole input as the file, so no selector byte goes in front.
    Seed("message_file", "installed", ReadFile(source / "program/resource/message/message-Tervane.txt"));
    // The two keys are ones the target looks up. One text is empty, and "\\n" stands in the cell
    // as a backslash and an n, not as a line break.
    zel::tools::file::csv table = Table({{L"#", L"KEY", L"JPN", L"ENG"}, {L"", L"自動", L"自動", L"Auto\\nmatic"},
                                         {L"", L"CALIB_MSG_0001", L"", L"Short row"}});
    const fs::path path = Scratch("message.txt");
    table.SaveUnicode(Wide(path).Safe());
    Seed("message_file", "unicode", ReadFile(path));
}

void XmlSeeds(const fs::path& source)
{
    Seed("local_xml", "installed", ReadFile(source / "program/ProgramData/local.xml"));
    // Both elements are among the keys the target selects, and the attributes 932 and true suit
    // its integer and boolean getters.
    Seed("local_xml", "small", Text("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<LOCAL><INITIALIZE><LANG>2</LANG>"
                                    "</INITIALIZE><SERVER><CODEPAGE value=\"932\" type=\"true\">CP932</CODEPAGE>"
                                    "</SERVER></LOCAL>\n"));
}

// Shared by the crypto and calibration seeds. Its figures repeat the first row of QtvTable: lens
// LENS-A, adapter x1, magnification 100, 1600 and 3050.5.
const char kLensFile[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<校正><MV3071>"
    "<レンズ ID=\"0\" NAME=\"LENS-A\" DISP=\"1\" USERLENS=\"false\" LASTADAPTER=\"0\">"
    "<アダプタ ID=\"0\" NAME=\"x1\" DISP=\"true\">"
    "<倍率 ID=\"0\" NAME=\"100\" UPDATE=\"0\">"
    "<校正値 PIXEL=\"1600\" SCALE=\"3050.5\" UNIT=\"1\" DEPTH=\"0\" COMMENT=\"factory\"/>"
    "</倍率></アダプタ></レンズ></MV3071></校正>\n";

// Both seeds hold the same plain text. Selector 1 makes the target encipher it with its own key,
// so no key or cipher text has to be kept in step here.
void CryptoSeeds()
{
    const Bytes plain = Text(kLensFile);
    Seed("crypto_xml", "plain", Prefixed({0}, plain));
    Seed("crypto_xml", "enciphered-here", Prefixed({1}, plain));
}

// ---- lens tables and the store

std::string QtvTable(int version)
{
    // A version row, a heading, then one row per magnification: the cells the reader takes
    // (lens, adapter, magnification, pixels, scale, unit, depth, update mark) in their places.
    const int cells = version == 100 ? 19 : 26;
    // The mark's column depends on the version: 17 of 19 cells for version 100, 24 of 26 for the
    // older one. It must stay below the cell count, as it indexes the row directly.
    const int mark = version >= 100 ? 17 : 24;
    std::string text = std::to_string(version) + "\r\nheading\r\n";
    // The scale halves when the magnification doubles: 6101 at 50, 3050.5 at 100, 1525.25 at 200.
    const char* const rows[][4] = {{"LENS-A", "x1", "100", "3050.5"}, {"LENS-A", "x1", "200", "1525.25"},
                                   {"LENS-B", "x2", "50", "6101"}};
    for (const auto& row : rows) {
        // A new row of empty cells each time, so places not filled below come out as bare commas.
        std::vector<std::string> c(cells);
        c[1] = row[0];
        c[2] = row[1];
        c[3] = row[2];
        c[4] = "1600";
        c[5] = row[3];
        c[7] = "1";
        c[9] = "0";
        c[mark] = "*";
        // Cell 0 stays empty, so a row opens with a comma: ",LENS-A,x1,100,1600,3050.5,,1,,0" and
        // so on.
        for (int i = 0; i < cells; ++i)
            text += (i ? "," : "") + c[i];
        text += "\r\n";
    }
    return text;
}

void CalibrationSeeds()
{
    for (int version : {100, 90}) {
        const Bytes table = Text(QtvTable(version));
        // The selector is the index in the target's list of names: 0 for the store, 1 for the
        // table, 2 for the lens file.
        Seed("calibration", version == 100 ? "lens-table-100.csv" : "lens-table-old.csv", Prefixed({1}, table));
        // The store the manager writes of what it read.
        const fs::path path = Scratch("lens.csv");
        // The temporary stream closes at the end of this statement, so the file is complete before
        // Import opens it.
        std::ofstream(path, std::ios::binary) << QtvTable(version);
        zel::calibration::Manager manager;
        const fs::path store = Scratch("store.cal");
        // If either step fails, the store seed is left out and the run goes on.
        if (manager.Import(Wide(path).Safe()) && manager.Export(Wide(store).Safe()))
            Seed("calibration", version == 100 ? "store-100.cal" : "store-old.cal", Prefixed({0}, ReadFile(store)));
    }
    Seed("calibration", "lens-file.dat", Prefixed({2}, Text(kLensFile)));
}

// ---- pattern models and labelling

void PatternSeeds()
{
    // The model alone is stored, not the picture. The target draws its picture again from the
    // width and height in the seed, so both sides must use PatternPicture.
    const int width = 48, height = 40;
    const std::vector<unsigned char> picture = zel::fuzz::PatternPicture(width, height);
    for (const int step : {1, 2}) {
        const std::vector<unsigned char> figures = zel::fuzz::OneRectangle(8, 6, 27, 21);
        const auto* image = reinterpret_cast<const zel::fzmodule::IMAGE*>(picture.data());
        const auto* figure = reinterpret_cast<const zel::fzmodule::FIG_HEADER*>(figures.data());
        // The arguments must be the same as in the SearchModel call below, since this size is all
        // the room the model gets.
        const int size = zel::fzmodule::SearchModelSize(image, figure, 0, 0, 0, -1, 8, step + 1, 8);
        if (size <= 0)
            continue;
        // Reached only with a positive size, so the conversion to size_t cannot wrap.
        std::vector<unsigned char> model(static_cast<size_t>(size));
        if (zel::fzmodule::SearchModel(image, figure, 0, 0, 0, -1, 8, step + 1, 8, model.data()) != 0)
            continue;
        // The target's options: the picture's size, a search rectangle over all of it,
        // sub-pixel, the smallest score; then the model.
        Bytes seed;
        // From here the order and widths must mirror the target's reads, because the seed has no
        // field names or lengths.
        Range(seed, 1, width);
        Range(seed, 1, height);
        seed.push_back(0);
        seed.push_back(0);
        // Right and bottom are stored as distances from left and top, which are the two zero bytes
        // above: 0 + 47 is the last column of 48.
        Range(seed, 0, width - 1);
        Range(seed, 0, height - 1);
        // The fine model is searched without sub-pixel (0), the coarse one with it (1).
        seed.push_back(static_cast<uint8_t>(step - 1));
        Range(seed, 0, 70);
        seed.insert(seed.end(), model.begin(), model.end());
        Seed("pattern_model", step == 1 ? "model-fine" : "model-coarse", seed);
    }
}

void LabelingSeeds()
{
    // Kind 0 is a plain run, kind 1 takes the target's binary path with the reverse flag set, and
    // kind 2 has a rectangle reaching past the picture's sides.
    for (const int kind : {0, 1, 2}) {
        const int width = 24, height = 16;
        Bytes seed;
        Range(seed, 1, width);
        Range(seed, 1, height);
        // No padding after a row, so the stride is 24 * 4 = 96 bytes and the pixels below line up
        // with the target's picture.
        Range(seed, 0, 0);
        Range(seed, -8, kind == 2 ? -3 : 0);
        Range(seed, -8, 0);
        // Stored as a distance from left: kind 2 runs from -3 to 27, beyond column 23, while the
        // others run from 0 to 23.
        Range(seed, -2, kind == 2 ? 30 : width - 1);
        Range(seed, -2, height - 1);
        // Lies between the two grey values used below, 20 and 240, so the threshold separates
        // them.
        Range(seed, -1, 128);
        seed.push_back(kind == 1 ? 1 : 0);
        Range(seed, 0, 2);
        seed.push_back(kind == 1 ? 1 : 0);
        // Dark rings and dots on white, BGRA.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const bool dark = (x % 8 == 1 || x % 8 == 5 || y % 6 == 1) && !(x % 8 == 3 && y % 6 == 3);
                const uint8_t v = dark ? 20 : 240;
                // 24 * 16 pixels of four bytes are 1536 bytes, exactly the target's picture, so it
                // has no need to repeat them.
                seed.insert(seed.end(), {v, v, v, 255});
            }
        Seed("labeling", kind == 0 ? "rings" : kind == 1 ? "binary-reverse" : "outside", seed);
    }
}

// ---- the pasted archive

void ArchiveSeeds()
{
    using namespace zel::shape;
    // The creators must be in place before ShapeFactory is called below. The loop takes the types
    // from line to text as consecutive numbers, both ends included.
    for (uint32_t type = zel::IShape::eCommentLine; type <= zel::IShape::eCommentText; ++type)
        base::InstallShapeCreator(static_cast<zel::IShape::eType>(type), &zel::fuzz::MakeShape);
    base::Plane plane(base::Plane::eComment, nullptr);
    const uint32_t types[] = {zel::IShape::eCommentLine, zel::IShape::eCommentRectangle, zel::IShape::eCommentPolygon,
                              zel::IShape::eCommentText};
    for (int i = 0; i < 4; ++i) {
        // The downcast holds because MakeShape, installed above for these types, returns a
        // PointShape in every case.
        auto* shape = static_cast<zel::fuzz::PointShape*>(base::ShapeFactory(static_cast<zel::IShape::eType>(types[i])));
        plane.Add(shape);
    }
    archive::Archive copied;
    plane.Save(copied);
    Seed("shape_archive", "plane", Utf8(copied.Text()));
    archive::Archive values;
    // A tab, a line break and a backslash inside one text, so the seed shows how the archive
    // writes them among its other values.
    values.Write(L"tab\there\r\nand \\ backslash");
    values.Write(zel::tools::direct2d::rectf{1, 2, 3, 4});
    values.Write(zel::tools::graphic::pointd(1.5, -2.25));
    values.Write(zel::tools::direct2d::color{0.1f, 0.2f, 0.3f, 1.0f});
    values.Write(true);
    values.Write(3.25);
    values.Write(7);
    values.EndLine();
    Seed("shape_archive", "values", Utf8(values.Text()));
}

}  // namespace

int main(int argc, char** argv)
{
    // Both folders are required: the corpus to write and the source tree the installed message and
    // settings files are read from. Wrong usage returns 2, a failure 1.
    if (argc != 3) {
        std::fprintf(stderr, "usage: fuzz_seeds <corpus folder> <source folder>\n");
        return 2;
    }
    gRoot = argv[1];
    const fs::path source = argv[2];
    // A negative result alone is a failure; sodium_init returns 1 when the library was already
    // initialised.
    if (sodium_init() < 0)
        return 1;
    zel::fuzz::Application();
    // None of these functions takes a result from another; gRoot and the scratch folder are what
    // they share.
    ImageSeeds();
    ListingSeeds();
    TelegramSeeds();
    DeviceSeeds();
    CsvSeeds();
    MessageSeeds(source);
    XmlSeeds(source);
    CryptoSeeds();
    CalibrationSeeds();
    PatternSeeds();
    LabelingSeeds();
    ArchiveSeeds();
    return 0;
}
