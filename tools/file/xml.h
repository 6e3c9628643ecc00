#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "tools/string.h"

namespace pugi {
class xml_document;
class xml_node;
}  // namespace pugi

namespace zel::tools::file {

// An XML document read from a file, with a current element that SelectNode and the Move
// operations place. Element paths are names separated by "/" from the document element on
// ("LOCAL/INITIALIZE/LANG"; a leading "/" is allowed); the first element of a name is taken.
//
// A file that is missing or does not parse leaves the document empty (IsLoad() false): every
// select fails, every get gives an empty text, every set does nothing, and Save refuses, so a
// damaged file is never overwritten by an empty document.
//
// Save writes the whole document to the file it was read from, in the file's own encoding,
// whole or not at all (a failed save leaves the old file in place).
//
// Not guarded: one thread at a time.
class xml {
public:
    static constexpr size_t KeyBytes = 32;
    using key = std::array<uint8_t, KeyBytes>;

    xml();
    explicit xml(const wchar_t* path);
    xml(const xml&) = delete;
    xml& operator=(const xml&) = delete;
    virtual ~xml();

    // The file was read and parsed.
    bool IsLoad() const { return mLoaded; }
    const string& Path() const { return mPath; }

    // Makes the element at path current; false (current unchanged) when it does not exist.
    bool SelectNode(const wchar_t* path);
    // The text of the current element; empty without one.
    string GetCurrentNodeText() const;
    // Sets the text of the current element; false without one.
    bool SetCurrentNodeText(const wchar_t* text);
    // The name of the current element; empty without one.
    string GetCurrentNodeName() const;

    // Moves to the first child element, the next sibling element or the parent element of the
    // current one; false (current unchanged) when there is none. The parent of the document
    // element is not an element.
    bool MoveFirstChild();
    bool MoveNextSibling();
    bool MoveParentNode();

    // Attributes of the current element. A missing attribute, or a value that does not read
    // whole as the type asked for, throws zel::tools::exception("storage xml"). Bools are
    // "1", "0", "true" or "false" (any case); doubles must be finite.
    bool HasAttribute(const wchar_t* name) const;
    string GetAttribute(const wchar_t* name) const;
    int GetAttributeInt(const wchar_t* name) const;
    bool GetAttributeBool(const wchar_t* name) const;
    double GetAttributeDouble(const wchar_t* name) const;

    // Writes the document back to the file it was read from; false when the document was not
    // read from a file (or came from an enciphered one), or writing failed. mode: the
    // permission bits the file gets (0600 for one holding secrets); -1 keeps the file's own.
    bool Save(int mode = -1);

    // Opens an enciphered XML document (a lens file) and returns its reader, or null when the
    // file is missing, damaged, enciphered with another key or holds no well-formed XML. A file
    // that holds plain XML is read as it is. The reader cannot be saved.
    //
    // File layout: the 4 bytes "ZXE1", a 24-byte nonce, then libsodium crypto_secretbox_easy
    // (XSalsa20-Poly1305, 16-byte tag first) of the XML bytes. The key is the process-wide one
    // set with CryptoKey; without one only plain files open. It is meant to come from a setting
    // (never built into the program), so the caller that reads the settings sets it.
    static std::unique_ptr<xml> CreateCryptoXml(const wchar_t* path);
    static std::unique_ptr<xml> CreateCryptoXml(const wchar_t* path, const key& k);
    // Sets the process-wide key; from 64 hexadecimal digits, false (key unchanged) otherwise.
    static void CryptoKey(const key& k);
    static bool CryptoKey(const wchar_t* hex);
    static void ClearCryptoKey();
    static constexpr char CryptoMagic[4] = {'Z', 'X', 'E', '1'};

private:
    static std::unique_ptr<xml> _Open(const wchar_t* path, const key* k);
    bool _Parse(const void* bytes, size_t count);
    pugi::xml_node* _Current() const;

    std::unique_ptr<pugi::xml_document> mDocument;
    std::unique_ptr<pugi::xml_node> mCurrent;
    string mPath;
    int mEncoding = 0;   // pugi::xml_encoding of the file read
    bool mBom = false;
    bool mLoaded = false;
    bool mSavable = false;
};

}  // namespace zel::tools::file
