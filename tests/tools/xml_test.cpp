/*
 * Checks an XML document class against real files: selecting, moving, editing and saving, and
 * opening documents enciphered with libsodium's secretbox. Each test makes its own temporary
 * folder, writes raw bytes there, opens them through the class and compares both the answers and
 * the bytes left on disk. An opened document carries a current element, which the selects and
 * moves set and the getters and setters act on, so the order of calls within a test matters. The
 * enciphered tests also share one process-wide key, which they clear before relying on its
 * absence.
 */
#include <gtest/gtest.h>

#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/converter.h"
#include "tools/exception.h"
#include "tools/file/xml.h"

using zel::tools::exception;
using zel::tools::string;
using zel::tools::file::xml;

namespace xml_test {

namespace {

// A fresh folder below the system's temporary folder, removed with its contents afterwards.
struct TempFolder {
    std::string path;
    TempFolder()
    {
        // mkdtemp writes the chosen name over the six X characters, so the template has to be a
        // modifiable string and not a literal.
        std::string t = (std::filesystem::temp_directory_path() / "zelxml-XXXXXX").string();
        path = ::mkdtemp(t.data());
    }
    // Locals are destroyed in reverse order, so a folder declared first in a test goes last, after
    // the documents opened from it.
    ~TempFolder() { std::filesystem::remove_all(path); }
    // Only joins the path and creates nothing, which lets a test name a file that is meant to be
    // missing.
    std::string File(const char* name) const { return path + "/" + name; }
};

// Replaces whatever the file held before, so a test can reuse one path for several contents. The
// stream closes on return, so the bytes are there for the next reader.
void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// Reads through stream buffer iterators, which skip no whitespace, so comparisons are byte for
// byte. A file that cannot be opened reads as an empty string.
std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Paths and fixtures are kept as UTF-8 bytes, while the document class takes wide text; this
// bridges the two.
string W(const std::string& utf8)
{
    return string::converter::Unicode(utf8);
}

// LANG has a value and LOCALPATH is empty, so both replacing text and adding it to an empty
// element are covered. The comments and PORT are there to show that a save keeps what was not
// edited.
const char* kLocal =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<!-- installed settings -->\n"
    "<LOCAL>\n"
    "  <INITIALIZE>\n"
    "    <!-- 1 Japanese, 2 English -->\n"
    "    <LANG>0</LANG>\n"
    "    <LOCALPATH></LOCALPATH>\n"
    "  </INITIALIZE>\n"
    "  <SERVER><PORT>5000</PORT></SERVER>\n"
    "</LOCAL>\n";

}  // namespace

TEST(FileXml, GetSetSaveRoundTrip)
{
    TempFolder dir;
    const std::string file = dir.File("local.xml");
    WriteBytes(file, kLocal);
    {
        // This document lives only in the inner block, so the values checked further down come
        // from a fresh read of the file and not from its memory.
        xml doc(W(file));
        ASSERT_TRUE(doc.IsLoad());
        ASSERT_TRUE(doc.SelectNode(L"LOCAL/INITIALIZE/LANG"));
        EXPECT_EQ(doc.GetCurrentNodeText(), L"0");
        EXPECT_EQ(doc.GetCurrentNodeName(), L"LANG");
        EXPECT_TRUE(doc.SetCurrentNodeText(L"2"));
        ASSERT_TRUE(doc.SelectNode(L"/LOCAL/INITIALIZE/LOCALPATH"));   // leading "/" allowed
        EXPECT_EQ(doc.GetCurrentNodeText(), L"");
        EXPECT_TRUE(doc.SetCurrentNodeText(L"/home/u/写真"));
        ASSERT_TRUE(doc.Save());
    }
    xml again(W(file));
    ASSERT_TRUE(again.SelectNode(L"LOCAL/INITIALIZE/LANG"));
    EXPECT_EQ(again.GetCurrentNodeText(), L"2");
    ASSERT_TRUE(again.SelectNode(L"LOCAL/INITIALIZE/LOCALPATH"));
    EXPECT_EQ(again.GetCurrentNodeText(), L"/home/u/写真");
    ASSERT_TRUE(again.SelectNode(L"LOCAL/SERVER/PORT"));
    EXPECT_EQ(again.GetCurrentNodeText(), L"5000");
    const std::string saved = ReadBytes(file);
    EXPECT_NE(saved.find("<!-- 1 Japanese, 2 English -->"), std::string::npos) << "comments are kept";
    EXPECT_NE(saved.find("<?xml"), std::string::npos);
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path), {}), 1);
}

TEST(FileXml, MissingNodeChangesNothing)
{
    TempFolder dir;
    const std::string file = dir.File("local.xml");
    WriteBytes(file, kLocal);
    xml doc(W(file));
    EXPECT_FALSE(doc.SetCurrentNodeText(L"x"));   // no current element yet
    EXPECT_EQ(doc.GetCurrentNodeText(), L"");
    // Gives the document a current element first, so that the failed selects below have a place
    // they could wrongly lose.
    ASSERT_TRUE(doc.SelectNode(L"LOCAL/SERVER/PORT"));
    EXPECT_FALSE(doc.SelectNode(L"LOCAL/SERVER/ADDRESS"));
    // Here the missing name is in the middle of the path, although a PORT does exist under another
    // parent.
    EXPECT_FALSE(doc.SelectNode(L"LOCAL/NOPE/PORT"));
    EXPECT_FALSE(doc.SelectNode(L"OTHER"));
    EXPECT_FALSE(doc.SelectNode(L""));
    EXPECT_FALSE(doc.SelectNode(nullptr));
    // The failed selects left the current element where it was.
    EXPECT_EQ(doc.GetCurrentNodeName(), L"PORT");
    EXPECT_EQ(doc.GetCurrentNodeText(), L"5000");
}

TEST(FileXml, MissingOrDamagedFileIsEmptyAndNeverOverwritten)
{
    TempFolder dir;
    const std::string missing = dir.File("missing.xml");
    xml none(W(missing));
    EXPECT_FALSE(none.IsLoad());
    EXPECT_FALSE(none.SelectNode(L"LOCAL"));
    EXPECT_FALSE(none.Save());
    EXPECT_FALSE(std::filesystem::exists(missing));

    const std::string damaged = dir.File("damaged.xml");
    // The last case needs its explicit length of 16 (7 for the opening tag, 1 for the zero byte, 8
    // for the closing tag); built from the literal alone, the string would stop at the zero byte.
    const std::string cases[] = {
        "<LOCAL><LANG>1</LANG>",                    // cut off
        "<LOCAL><LANG>1</LOCAL></LANG>",            // crossed
        "not xml at all",
        "",
        std::string("<LOCAL>\0</LOCAL>", 16),
    };
    for (const std::string& bytes : cases) {
        WriteBytes(damaged, bytes);
        xml doc(W(damaged));
        EXPECT_FALSE(doc.IsLoad()) << bytes;
        EXPECT_FALSE(doc.SelectNode(L"LOCAL/LANG")) << bytes;
        EXPECT_EQ(doc.GetCurrentNodeText(), L"");
        // Nothing was selected in the unloaded document, so there is no element to take the text.
        EXPECT_FALSE(doc.SetCurrentNodeText(L"2"));
        EXPECT_FALSE(doc.Save());
        EXPECT_EQ(ReadBytes(damaged), bytes) << "the damaged file is left for inspection";
    }
}

TEST(FileXml, FailedSaveLeavesOldFile)
{
    TempFolder dir;
    const std::string file = dir.File("local.xml");
    WriteBytes(file, kLocal);
    xml doc(W(file));
    ASSERT_TRUE(doc.SelectNode(L"LOCAL/INITIALIZE/LANG"));
    // Makes the document in memory differ from the file, so the last comparison would notice if a
    // failed save had written anything.
    doc.SetCurrentNodeText(L"2");

    // A folder put where the file was: the rename cannot replace it.
    std::filesystem::remove(file);
    std::filesystem::create_directory(file);
    EXPECT_FALSE(doc.Save());
    EXPECT_TRUE(std::filesystem::is_directory(file));
    // The single entry is the folder standing in the file's place, so a leftover temporary file
    // would make the count 2.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path), {}), 1) << "no temporary file left";
    std::filesystem::remove(file);

    // A folder that cannot be written (not for the superuser, who writes anyway).
    WriteBytes(file, kLocal);
    if (::geteuid() != 0) {
        ::chmod(dir.path.c_str(), 0555);
        EXPECT_FALSE(doc.Save());
        ::chmod(dir.path.c_str(), 0755);
        // Permissions are put back before this point, as the temporary folder's clean-up also has
        // to delete from the folder.
        EXPECT_EQ(ReadBytes(file), kLocal);
    }
}

TEST(FileXml, Utf16DocumentIsSavedInItsEncoding)
{
    TempFolder dir;
    const std::string file = dir.File("utf16.xml");
    const std::string text = "<?xml version=\"1.0\" encoding=\"UTF-16\"?><A><B>é</B></A>";
    // Starts the text with a byte order mark, which the saved file is expected to carry as well.
    std::u16string u16 = u"\uFEFF";
    for (wchar_t c : std::wstring(string::converter::Unicode(text).Safe()))
        u16 += static_cast<char16_t>(c);
    // Writes the units in the machine's own byte order, two bytes each. On a little-endian machine
    // the mark U+FEFF becomes FF FE, the pair expected after saving.
    WriteBytes(file, std::string(reinterpret_cast<const char*>(u16.data()), u16.size() * 2));
    xml doc(W(file));
    ASSERT_TRUE(doc.SelectNode(L"A/B"));
    EXPECT_EQ(doc.GetCurrentNodeText(), L"é");
    doc.SetCurrentNodeText(L"ü");
    ASSERT_TRUE(doc.Save());
    const std::string saved = ReadBytes(file);
    ASSERT_GE(saved.size(), 2u);
    // Plain char may be signed, in which case byte 0xFF would compare as -1; the cast prevents
    // that.
    EXPECT_EQ(static_cast<unsigned char>(saved[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(saved[1]), 0xFE);
    xml again(W(file));
    ASSERT_TRUE(again.SelectNode(L"A/B"));
    EXPECT_EQ(again.GetCurrentNodeText(), L"ü");
}

TEST(FileXml, NavigationAndAttributes)
{
    TempFolder dir;
    const std::string file = dir.File("lens.xml");
    // The first レンズ holds readable values in varied spellings, the second mostly values that must
    // be refused. The comment and the text around the アダプタ elements are obstacles for the moves.
    WriteBytes(file,
               "<校正><MV3071>"
               "<レンズ ID=\"3\" NAME=\"L1\" DISP=\"1\" USERLENS=\"false\" SCALE=\" 2.5 \">"
               "<!-- note --><アダプタ ID=\"1\" NAME=\"A\" DISP=\"TRUE\"/>text<アダプタ ID=\"2\" NAME=\"B\" DISP=\"0\"/>"
               "</レンズ><その他/><レンズ ID=\"x\" NAME=\"\" DISP=\"2\" USERLENS=\"1\" SCALE=\"nan\"/>"
               "</MV3071></校正>");
    xml doc(W(file));
    ASSERT_TRUE(doc.SelectNode(L"/校正/MV3071"));
    ASSERT_TRUE(doc.MoveFirstChild());
    EXPECT_EQ(doc.GetCurrentNodeName(), L"レンズ");
    EXPECT_EQ(doc.GetAttributeInt(L"ID"), 3);
    EXPECT_EQ(doc.GetAttribute(L"NAME"), L"L1");
    EXPECT_TRUE(doc.GetAttributeBool(L"DISP"));
    EXPECT_FALSE(doc.GetAttributeBool(L"USERLENS"));
    // The attribute is written with a blank on both sides of 2.5, so surrounding blanks must not
    // spoil the number.
    EXPECT_DOUBLE_EQ(doc.GetAttributeDouble(L"SCALE"), 2.5);
    EXPECT_FALSE(doc.HasAttribute(L"LASTADAPTER"));
    EXPECT_THROW(doc.GetAttribute(L"LASTADAPTER"), exception);
    // Caught by hand because the message is checked too; ADD_FAILURE is reached only if nothing
    // was thrown.
    try {
        doc.GetAttributeInt(L"LASTADAPTER");
        ADD_FAILURE();
    } catch (const exception& e) {
        EXPECT_STREQ(e.what(), "storage xml");
    }

    // Children are elements only: comments and text are passed over.
    ASSERT_TRUE(doc.MoveFirstChild());
    EXPECT_EQ(doc.GetAttribute(L"NAME"), L"A");
    // Written as TRUE here, so the word is accepted in capitals as well as the digit 1.
    EXPECT_TRUE(doc.GetAttributeBool(L"DISP"));
    // This アダプタ has no children. The move fails and stays put, so the sibling step that follows
    // still starts from it.
    EXPECT_FALSE(doc.MoveFirstChild());
    ASSERT_TRUE(doc.MoveNextSibling());
    EXPECT_EQ(doc.GetAttributeInt(L"ID"), 2);
    EXPECT_FALSE(doc.MoveNextSibling());
    EXPECT_EQ(doc.GetAttributeInt(L"ID"), 2) << "a failed move keeps the place";
    // Climbs from the second アダプタ to the first レンズ; the next two sibling moves then reach その他 and
    // the second レンズ.
    ASSERT_TRUE(doc.MoveParentNode());
    ASSERT_TRUE(doc.MoveNextSibling());
    EXPECT_EQ(doc.GetCurrentNodeName(), L"その他");
    ASSERT_TRUE(doc.MoveNextSibling());

    // Values that do not read as their type are a failure, not a silent 0.
    EXPECT_THROW(doc.GetAttributeInt(L"ID"), exception);
    EXPECT_THROW(doc.GetAttributeBool(L"DISP"), exception);
    EXPECT_THROW(doc.GetAttributeDouble(L"SCALE"), exception);
    EXPECT_THROW(doc.GetAttributeInt(L"NAME"), exception);
    // An empty attribute is a valid string, though the line above shows it is refused as a number.
    EXPECT_EQ(doc.GetAttribute(L"NAME"), L"");
    EXPECT_TRUE(doc.GetAttributeBool(L"USERLENS"));

    // Up to the document element and no further.
    ASSERT_TRUE(doc.MoveParentNode());
    ASSERT_TRUE(doc.MoveParentNode());
    // The two climbs went from レンズ to MV3071 and then to 校正, which has neither a parent element
    // nor a sibling.
    EXPECT_EQ(doc.GetCurrentNodeName(), L"校正");
    EXPECT_FALSE(doc.MoveParentNode());
    EXPECT_FALSE(doc.MoveNextSibling());
}

// --- enciphered documents --------------------------------------------------------------------

namespace {

const char* kLens =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
    "<校正><MV3071><レンズ ID=\"0\" NAME=\"x20\" DISP=\"1\" USERLENS=\"0\"/></MV3071></校正>";

// Gives a repeatable key whose bytes rise by 7: seed 1 yields 1, 8, 15 and so on. Neighbouring
// seeds differ in every byte.
xml::key MakeKey(unsigned char seed)
{
    xml::key k{};
    for (size_t i = 0; i < k.size(); ++i)
        k[i] = static_cast<uint8_t>(seed + i * 7);
    return k;
}

// Builds an enciphered file as magic, then nonce, then the secretbox output, which is the 16-byte
// tag followed by the body. The nonce is random, so two calls with the same input give different
// bytes; a test must keep the result if it wants to compare it later.
std::string Encipher(const std::string& plain, const xml::key& k)
{
    // sodium_init returns 0 the first time and 1 when already initialised, and both are fine; only
    // a negative value is a failure.
    EXPECT_GE(sodium_init(), 0);
    unsigned char nonce[crypto_secretbox_NONCEBYTES];
    randombytes_buf(nonce, sizeof nonce);
    std::vector<unsigned char> cipher(plain.size() + crypto_secretbox_MACBYTES);
    crypto_secretbox_easy(cipher.data(), reinterpret_cast<const unsigned char*>(plain.data()), plain.size(), nonce,
                          k.data());
    // The length is passed explicitly, so the magic is copied as a fixed-size array and needs no
    // terminating zero.
    std::string out(xml::CryptoMagic, sizeof xml::CryptoMagic);
    out.append(reinterpret_cast<const char*>(nonce), sizeof nonce);
    out.append(reinterpret_cast<const char*>(cipher.data()), cipher.size());
    return out;
}

}  // namespace

TEST(FileCryptoXml, RoundTripWithKeyParameterAndProcessKey)
{
    TempFolder dir;
    const std::string file = dir.File("lens.dat");
    const xml::key k = MakeKey(1);
    const std::string sealed = Encipher(kLens, k);
    WriteBytes(file, sealed);
    EXPECT_EQ(sealed.find("MV3071"), std::string::npos) << "the file holds no plain text";

    auto doc = xml::CreateCryptoXml(W(file), k);
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(doc->SelectNode(L"/校正/MV3071"));
    ASSERT_TRUE(doc->MoveFirstChild());
    EXPECT_EQ(doc->GetAttribute(L"NAME"), L"x20");
    // A deciphered document is never written back in the clear.
    EXPECT_FALSE(doc->Save());
    EXPECT_EQ(ReadBytes(file), sealed);

    // The process-wide key, set from its hexadecimal text as a setting holds it.
    char hex[xml::KeyBytes * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, k.data(), k.size());
    // Removes any key left in the process, so the null result below really comes from having none.
    xml::ClearCryptoKey();
    EXPECT_EQ(xml::CreateCryptoXml(W(file)), nullptr) << "no key, no enciphered document";
    // Three refusals: too few digits, one digit too many, and the right length with letters that
    // are not hexadecimal.
    EXPECT_FALSE(xml::CryptoKey(L"00ff"));
    EXPECT_FALSE(xml::CryptoKey((W(hex) + L"0")));
    EXPECT_FALSE(xml::CryptoKey(W(std::string(64, 'g'))));
    ASSERT_TRUE(xml::CryptoKey(W(hex)));
    auto viaSetting = xml::CreateCryptoXml(W(file));
    ASSERT_NE(viaSetting, nullptr);
    EXPECT_TRUE(viaSetting->SelectNode(L"校正/MV3071/レンズ"));
    // The key outlives this test, so it is cleared for whatever runs next in the same process.
    xml::ClearCryptoKey();
}

TEST(FileCryptoXml, WrongKeyAndDamagedFilesGiveNull)
{
    TempFolder dir;
    const std::string file = dir.File("lens.dat");
    const xml::key k = MakeKey(9);
    const std::string sealed = Encipher(kLens, k);

    WriteBytes(file, sealed);
    EXPECT_EQ(xml::CreateCryptoXml(W(file), MakeKey(10)), nullptr) << "wrong key";

    // One flipped bit anywhere after the magic: nonce, tag, or body.
    for (size_t at : {size_t(4), size_t(4 + 23), size_t(4 + 24), size_t(4 + 24 + 15), sealed.size() - 1}) {
        std::string bad = sealed;
        // With a 4-byte magic and 24-byte nonce, offsets 4 and 27 are the first and last nonce
        // bytes, 28 and 43 those of the tag, and the final one is the end of the body.
        bad[at] = static_cast<char>(bad[at] ^ 0x01);
        WriteBytes(file, bad);
        EXPECT_EQ(xml::CreateCryptoXml(W(file), k), nullptr) << "flipped byte " << at;
    }
    // Cut short, down to less than a header.
    for (size_t len : {sealed.size() - 1, size_t(4 + 24 + 16), size_t(10), size_t(4)}) {
        // The lengths drop the last body byte, keep everything but the body (44), stop inside the
        // nonce (10), and leave the magic alone (4).
        WriteBytes(file, sealed.substr(0, len));
        EXPECT_EQ(xml::CreateCryptoXml(W(file), k), nullptr) << "length " << len;
    }
    // Enciphered bytes that are not XML.
    WriteBytes(file, Encipher("<校正><MV3071>", k));
    // The key and tag are right here, so deciphering succeeds and the null comes from the unclosed
    // elements.
    EXPECT_EQ(xml::CreateCryptoXml(W(file), k), nullptr);
    // Missing file.
    EXPECT_EQ(xml::CreateCryptoXml(W(dir.File("none.dat")), k), nullptr);
}

TEST(FileCryptoXml, PlainDocumentReadsAsItIs)
{
    TempFolder dir;
    const std::string file = dir.File("plain.dat");
    WriteBytes(file, kLens);
    // Without a key in place, success below shows that a plain document does not need one.
    xml::ClearCryptoKey();
    auto doc = xml::CreateCryptoXml(W(file));
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(doc->SelectNode(L"/校正/MV3071/レンズ"));
    // Saving is refused for a document opened this way even when its file was plain to begin with.
    EXPECT_FALSE(doc->Save());
    WriteBytes(file, "<校正><MV3071></校正>");
    // A malformed plain file gives null here, whereas constructing the document directly gives an
    // object that reports itself as not loaded.
    EXPECT_EQ(xml::CreateCryptoXml(W(file)), nullptr);
}

}  // namespace xml_test
