/*
 * Reads XML into a pugixml tree and works on one current element, a handle into that tree which
 * selecting and moving replace only on success. Plain and enciphered files meet in _Parse, which
 * also records the encoding and byte-order mark that Save needs to write the file back alike.
 * Attribute getters build on GetAttribute and throw through Fail, while navigation and text calls
 * report a missing element by their result. The process-wide key lives in a store under its own
 * mutex, apart from the documents, and is copied out before a file is opened.
 */
#include "tools/file/xml.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sstream>

#include <pugixml.hpp>
#include <sodium.h>

#include "tools/converter.h"
#include "tools/exception.h"
#include "tools/file/savefile.h"

namespace zel::tools::file {

namespace {

namespace xml_local {

// Settings and lens files are small; anything far beyond is not one of ours.
constexpr size_t kMaxFile = size_t(64) << 20;

}  // namespace xml_local

// A null text is taken as an empty one, here and in Wide, so callers need no check of their own.
std::string Utf8(const wchar_t* text)
{
    return string::converter::Mbcs(text ? text : L"");
}

string Wide(const char* text)
{
    return string::converter::Unicode(text ? text : "");
}

// set tells whether a key was given, which the bytes of value cannot show by themselves. Both are
// read and written under mutex.
struct KeyStore {
    std::mutex mutex;
    xml::key value{};
    bool set = false;
};

// A local static is made at the first call, and the language makes that safe when several threads
// arrive together.
KeyStore& Keys()
{
    static KeyStore store;
    return store;
}

[[noreturn]] void Fail()
{
    throw exception("storage xml");
}

// "  12 " has b = 2 and e = 3, so 2 characters are kept. Text of blanks alone gives npos for b and
// comes back empty.
std::string Trimmed(const char* v)
{
    std::string s(v ? v : "");
    const size_t b = s.find_first_not_of(" \t\r\n");
    const size_t e = s.find_last_not_of(" \t\r\n");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

}  // namespace

xml::xml() : mDocument(std::make_unique<pugi::xml_document>()), mCurrent(std::make_unique<pugi::xml_node>()) {}

xml::xml(const wchar_t* path) : xml()
{
    // Set before reading, so Path() names the file even when loading fails; mSavable then stays
    // false and Save refuses.
    mPath = string(path);
    std::string bytes;
    if (!ReadWhole(Utf8(path), bytes, xml_local::kMaxFile))
        return;
    mSavable = _Parse(bytes.data(), bytes.size());
}

xml::~xml() = default;

bool xml::_Parse(const void* bytes, size_t count)
{
    // The reset destroys the nodes of the old tree, so the current handle must be cleared with it
    // or it would point into freed memory.
    mDocument->reset();
    *mCurrent = pugi::xml_node();
    // pugixml drops the declaration and comments by default; they are kept here so that a save
    // does not lose them.
    const unsigned flags = pugi::parse_default | pugi::parse_declaration | pugi::parse_comments;
    const pugi::xml_parse_result r = mDocument->load_buffer(bytes, count, flags, pugi::encoding_auto);
    if (!r || !mDocument->document_element()) {
        mDocument->reset();
        mLoaded = false;
        return false;
    }
    // The encoding found by the parser, not the automatic setting passed in; Save hands it back to
    // pugixml.
    mEncoding = static_cast<int>(r.encoding);
    // Written back with a byte-order mark exactly when the file had one.
    const auto* b = static_cast<const unsigned char*>(bytes);
    mBom = (count >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) ||
           (count >= 2 && ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF)));
    mLoaded = true;
    return true;
}

// Turns an empty handle into a null pointer, so callers have a single test for having no current
// element.
pugi::xml_node* xml::_Current() const
{
    return *mCurrent ? mCurrent.get() : nullptr;
}

// Walks down from the document on a local handle, so a name not found halfway leaves the current
// element alone. Empty parts are skipped: "/A//B" selects the same as "A/B", while "" or "/"
// selects nothing and fails.
bool xml::SelectNode(const wchar_t* path)
{
    if (!mLoaded)
        return false;
    const std::string p = Utf8(path);
    pugi::xml_node node = *mDocument;
    size_t pos = 0;
    bool any = false;
    while (pos <= p.size()) {
        size_t next = p.find('/', pos);
        if (next == std::string::npos)
            next = p.size();
        const std::string name = p.substr(pos, next - pos);
        // After the last name next is p.size(), so pos becomes one more than the size and ends the
        // loop.
        pos = next + 1;
        if (name.empty())
            continue;
        node = node.child(name.c_str());
        if (!node)
            return false;
        any = true;
    }
    if (!any)
        return false;
    *mCurrent = node;
    return true;
}

string xml::GetCurrentNodeText() const
{
    const pugi::xml_node* n = _Current();
    return n ? Wide(n->text().get()) : string();
}

bool xml::SetCurrentNodeText(const wchar_t* text)
{
    pugi::xml_node* n = _Current();
    if (!n)
        return false;
    // An element without text gets a new text node from pugixml.
    return n->text().set(Utf8(text).c_str());
}

string xml::GetCurrentNodeName() const
{
    const pugi::xml_node* n = _Current();
    return n ? Wide(n->name()) : string();
}

bool xml::MoveFirstChild()
{
    pugi::xml_node* n = _Current();
    if (!n)
        return false;
    // Text and the comments kept by _Parse are nodes too, so the first child need not be an
    // element.
    pugi::xml_node c = n->find_child([](pugi::xml_node x) { return x.type() == pugi::node_element; });
    if (!c)
        return false;
    *mCurrent = c;
    return true;
}

bool xml::MoveNextSibling()
{
    pugi::xml_node* n = _Current();
    if (!n)
        return false;
    for (pugi::xml_node s = n->next_sibling(); s; s = s.next_sibling()) {
        if (s.type() == pugi::node_element) {
            *mCurrent = s;
            return true;
        }
    }
    return false;
}

bool xml::MoveParentNode()
{
    pugi::xml_node* n = _Current();
    if (!n)
        return false;
    pugi::xml_node p = n->parent();
    // The document element's parent is the document node, which is not null, so the type has to be
    // tested as well.
    if (!p || p.type() != pugi::node_element)
        return false;
    *mCurrent = p;
    return true;
}

bool xml::HasAttribute(const wchar_t* name) const
{
    const pugi::xml_node* n = _Current();
    return n && n->attribute(Utf8(name).c_str());
}

string xml::GetAttribute(const wchar_t* name) const
{
    const pugi::xml_node* n = _Current();
    if (!n)
        Fail();
    const pugi::xml_attribute a = n->attribute(Utf8(name).c_str());
    if (!a)
        Fail();
    return Wide(a.value());
}

int xml::GetAttributeInt(const wchar_t* name) const
{
    const std::string v = Trimmed(Utf8(GetAttribute(name)).c_str());
    if (v.empty())
        Fail();
    // strtoll sets errno on overflow but does not clear it on success, so an older error would
    // look like a failure.
    errno = 0;
    char* end = nullptr;
    const long long x = std::strtoll(v.c_str(), &end, 10);
    // "12px" stops at the p and is refused; "3000000000" fits a long long but exceeds INT32_MAX
    // and is refused too.
    if (errno != 0 || *end != '\0' || x < INT32_MIN || x > INT32_MAX)
        Fail();
    return static_cast<int>(x);
}

bool xml::GetAttributeBool(const wchar_t* name) const
{
    std::string v = Trimmed(Utf8(GetAttribute(name)).c_str());
    for (char& c : v)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (v == "1" || v == "true")
        return true;
    if (v == "0" || v == "false")
        return false;
    Fail();
}

double xml::GetAttributeDouble(const wchar_t* name) const
{
    const std::string v = Trimmed(Utf8(GetAttribute(name)).c_str());
    if (v.empty())
        Fail();
    // Decimal point '.', whatever the process locale says.
    std::istringstream in(v);
    in.imbue(std::locale::classic());
    double x = 0.0;
    in >> x;
    // eof shows that the number used up the whole text: "1.5" passes, "1.5x" leaves the x unread
    // and fails.
    if (in.fail() || !in.eof() || !std::isfinite(x))
        Fail();
    return x;
}

bool xml::Save(int mode)
{
    if (!mLoaded || !mSavable || mPath.IsEmpty())
        return false;
    std::ostringstream out;
    const unsigned flags = pugi::format_default | (mBom ? pugi::format_write_bom : 0u);
    mDocument->save(out, "  ", flags, static_cast<pugi::xml_encoding>(mEncoding));
    const std::string bytes = out.str();
    SaveOptions options;
    options.mode = mode;
    return SaveWhole(Utf8(mPath), bytes.data(), bytes.size(), options);
}

void xml::CryptoKey(const key& k)
{
    KeyStore& s = Keys();
    std::lock_guard lock(s.mutex);
    s.value = k;
    s.set = true;
}

bool xml::CryptoKey(const wchar_t* hex)
{
    const std::string h = Utf8(hex);
    key k{};
    size_t len = 0;
    // 64 digits make 32 bytes. With no end pointer given, sodium_hex2bin fails on the first
    // character that is not a hexadecimal digit instead of stopping there quietly.
    if (h.size() != KeyBytes * 2 ||
        sodium_hex2bin(k.data(), k.size(), h.data(), h.size(), nullptr, &len, nullptr) != 0 || len != KeyBytes) {
        sodium_memzero(k.data(), k.size());
        return false;
    }
    CryptoKey(k);
    sodium_memzero(k.data(), k.size());
    return true;
}

void xml::ClearCryptoKey()
{
    KeyStore& s = Keys();
    std::lock_guard lock(s.mutex);
    // sodium_memzero is used because a plain fill of memory not read again may be optimized away.
    sodium_memzero(s.value.data(), s.value.size());
    s.set = false;
}

std::unique_ptr<xml> xml::CreateCryptoXml(const wchar_t* path)
{
    key k{};
    bool have = false;
    {
        // The lock covers only the copying of the key, so reading and deciphering a file do not
        // hold up other threads that use the store.
        KeyStore& s = Keys();
        std::lock_guard lock(s.mutex);
        k = s.value;
        have = s.set;
    }
    std::unique_ptr<xml> result = _Open(path, have ? &k : nullptr);
    sodium_memzero(k.data(), k.size());
    return result;
}

std::unique_ptr<xml> xml::CreateCryptoXml(const wchar_t* path, const key& k)
{
    return _Open(path, &k);
}

std::unique_ptr<xml> xml::_Open(const wchar_t* path, const key* k)
{
    std::string bytes;
    if (!ReadWhole(Utf8(path), bytes, xml_local::kMaxFile))
        return nullptr;
    std::unique_ptr<xml> doc(new xml());
    doc->mPath = string(path);
    if (bytes.size() >= sizeof CryptoMagic && std::memcmp(bytes.data(), CryptoMagic, sizeof CryptoMagic) == 0) {
        // sodium_init gives 1 when the library is already set up, so only a negative result is a
        // failure.
        if (!k || sodium_init() < 0)
            return nullptr;
        // 4 magic bytes and a 24-byte nonce make 28; with the 16-byte tag a file needs at least 44
        // bytes, or the subtractions below would wrap.
        const size_t head = sizeof CryptoMagic + crypto_secretbox_NONCEBYTES;
        if (bytes.size() < head + crypto_secretbox_MACBYTES)
            return nullptr;
        const auto* nonce = reinterpret_cast<const unsigned char*>(bytes.data() + sizeof CryptoMagic);
        const auto* cipher = reinterpret_cast<const unsigned char*>(bytes.data() + head);
        const size_t cipherBytes = bytes.size() - head;
        // The tag takes no room in the result: a 100-byte file has 72 bytes after the head and 56
        // of XML.
        std::string plain(cipherBytes - crypto_secretbox_MACBYTES, '\0');
        // The tag is verified here, so a wrong key and altered bytes fail alike, before anything
        // reaches the parser.
        if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), cipher, cipherBytes, nonce,
                                       k->data()) != 0)
            return nullptr;
        const bool ok = doc->_Parse(plain.data(), plain.size());
        // load_buffer parses a copy of its own, so wiping this buffer does not harm the document.
        sodium_memzero(plain.data(), plain.size());
        if (!ok)
            return nullptr;
    } else if (!doc->_Parse(bytes.data(), bytes.size())) {
        return nullptr;
    }
    // Holds for plain files opened this way too, so Save refuses them as well.
    doc->mSavable = false;   // never write a deciphered document back in the clear
    return doc;
}

}  // namespace zel::tools::file
