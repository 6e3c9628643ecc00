#pragma once

// The framing of the device link. Every message starts with a 32-byte header (little-endian):
//
//     offset 0   8 bytes  length: a text message 32 + its payload bytes; a file message the
//                         number of content bytes (header and name block not counted)
//     offset 8   4 bytes  counter of the sending message
//     offset 12  4 bytes  reserved, zero
//     offset 16  1 byte   type: 0 text, 1 file
//     offset 17 15 bytes  reserved, zero
//
// A text follows as UTF-16LE code units without a closing zero. A file follows as a 512-byte
// name block (the bare file name in UTF-16LE, zero-filled; at most 255 code units) and then
// exactly `length` content bytes.

#include <cstddef>
#include <cstdint>

#include "interface/IMessage.h"
#include "tools/string.h"

namespace zel::device::transceiver::tcpip {

class Message : public IMessage {
public:
    enum eType : uint8_t { eText = 0, eFile = 1 };

    static constexpr size_t kHeaderSize = 32;
    static constexpr size_t kNameSize = 512;
    static constexpr size_t kChunk = 10240;
    // The longest text frame accepted from a peer (header included): a folder listing of
    // some hundred thousand entries fits; anything longer ends the connection.
    static constexpr uint64_t kMaxTextLength = 64ull << 20;

    struct Header {
        uint64_t mLength = 0;
        uint32_t mCounter = 0;
        uint8_t mType = 0;

        void Write(unsigned char out[kHeaderSize]) const noexcept;
        static Header Read(const unsigned char in[kHeaderSize]) noexcept;
    };

    Message() = default;
    ~Message() override = default;

    // The whole frame of a text (header with this message's counter, then the text) as the
    // buffer.
    void MakeText(const wchar_t* text);
    // A buffer of `length` bytes for a received text frame; its first 32 bytes are the
    // header. Null for a length of 0.
    unsigned char* Receive(uint64_t length) { return _Allocate(static_cast<size_t>(length)); }
    // The text of a received frame: the bytes after the header up to the first zero code unit.
    tools::string Text() const;

    // The 512-byte name block of a path: its part after the last "/" or "\", cut to 255 code
    // units at a character boundary.
    static void MakeName(const wchar_t* path, unsigned char out[kNameSize]);
    // The name a peer sent, reduced to a bare file name; empty when nothing usable is left
    // (empty, ".", "..", or a control character in it), so that a name can never lead out of
    // the folder it is stored in.
    static tools::string ReadName(const unsigned char in[kNameSize]);
};

}  // namespace zel::device::transceiver::tcpip
