/*
 * Turns messages into the bytes sent over the connection and back: a fixed-size header, UTF-16LE
 * text and a fixed-size file name field. MakeText writes header and text into one buffer obtained
 * from _Allocate, and Text decodes what follows the header. ReadName returns an empty string for a
 * name it rejects, so callers must check for that.
 */
#include "device/transceiver/tcpip/Message.h"

#include <cstring>
#include <vector>

#include "tools/converter.h"
#include "tools/file/path.h"

namespace zel::device::transceiver::tcpip {

using tools::string;

namespace {

void WriteLE(unsigned char* out, uint64_t value, int bytes) noexcept
{
    // Shifting makes the result independent of the host's byte order: 0x0102 in 4 bytes becomes 02
    // 01 00 00.
    for (int i = 0; i < bytes; ++i)
        out[i] = static_cast<unsigned char>(value >> (8 * i));
}

uint64_t ReadLE(const unsigned char* in, int bytes) noexcept
{
    uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | in[i];
    return value;
}

}  // namespace

void Message::Header::Write(unsigned char out[kHeaderSize]) const noexcept
{
    // Bytes 12 to 15 and those after 16 belong to no field; they go out as zero and Read ignores
    // them.
    std::memset(out, 0, kHeaderSize);
    WriteLE(out, mLength, 8);
    WriteLE(out + 8, mCounter, 4);
    out[16] = mType;
}

Message::Header Message::Header::Read(const unsigned char in[kHeaderSize]) noexcept
{
    Header header;
    header.mLength = ReadLE(in, 8);
    header.mCounter = static_cast<uint32_t>(ReadLE(in + 8, 4));
    header.mType = in[16];
    return header;
}

void Message::MakeText(const wchar_t* text)
{
    const std::vector<uint8_t> units = string::converter::ToUtf16LE(text ? text : L"");
    Header header;
    // The length includes the header, so a null or empty text still gives a valid frame of
    // kHeaderSize bytes.
    header.mLength = kHeaderSize + units.size();
    header.mCounter = Counter();
    header.mType = eText;
    unsigned char* frame = _Allocate(static_cast<size_t>(header.mLength));
    header.Write(frame);
    if (!units.empty())
        std::memcpy(frame + kHeaderSize, units.data(), units.size());
}

string Message::Text() const
{
    if (Size() <= kHeaderSize)
        return string();
    // The decoder stops at the first zero code unit.
    return string::converter::FromUtf16LE(Buffer() + kHeaderSize,
                                          static_cast<size_t>(Size() - kHeaderSize));
}

void Message::MakeName(const wchar_t* path, unsigned char out[kNameSize])
{
    std::memset(out, 0, kNameSize);
    const string name = tools::file::FileName(path);
    std::vector<uint8_t> units = string::converter::ToUtf16LE(name);
    // The last two bytes stay zero, so even a shortened name ends with a zero code unit.
    size_t size = units.size() < kNameSize - 2 ? units.size() : kNameSize - 2;
    // Do not cut a surrogate pair in two.
    if (size < units.size() && size >= 2) {
        const unsigned last = units[size - 2] | (units[size - 1] << 8);
        if (last >= 0xD800 && last <= 0xDBFF)
            size -= 2;
    }
    std::memcpy(out, units.data(), size);
}

string Message::ReadName(const unsigned char in[kNameSize])
{
    const string sent = string::converter::FromUtf16LE(in, kNameSize);
    const string name = tools::file::FileName(sent);
    if (name.IsEmpty() || name == L"." || name == L"..")
        return string();
    for (int i = 0; i < name.Length(); ++i) {
        const wchar_t c = name[i];
        // One control character (C0, DEL or C1) rejects the whole name; nothing is stripped.
        if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0))
            return string();
    }
    return name;
}

}  // namespace zel::device::transceiver::tcpip
