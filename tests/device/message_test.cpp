/*
 * Pins the bytes of the link's frames in memory, with no socket open. One side of each check is
 * written by hand, as literal bytes or text, and the other comes from Message, so a mistake shared
 * by its writing and reading code still shows. The checks go from the bare header to text frames,
 * then to the name block, first as a sender fills it and then as a receiver reduces it.
 */
#include "device/transceiver/tcpip/Message.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/device/loopback.h"

namespace {

using zel::device::transceiver::tcpip::Message;
using zel::device::test::bytes;
using zel::device::test::NameBlock;

TEST(Frame, HeaderIsLittleEndianWithZeroReserves)
{
    Message::Header header;
    header.mLength = 0x0102030405060708ull;
    header.mCounter = 0xA1B2C3D4u;
    header.mType = Message::eFile;
    unsigned char out[Message::kHeaderSize];
    // Filled with a non-zero pattern so that a reserved byte Write leaves untouched fails the
    // comparison.
    std::memset(out, 0xEE, sizeof out);
    header.Write(out);
    // Length takes bytes 0 to 7, the counter 8 to 11 and the type byte 16; the elements not listed
    // are zero by initialization.
    const unsigned char expected[Message::kHeaderSize] = {
        0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01, 0xD4, 0xC3, 0xB2, 0xA1, 0, 0, 0, 0, 1};
    EXPECT_EQ(0, std::memcmp(out, expected, sizeof out));

    out[12] = 0x55;  // reserved bytes are ignored on receipt
    out[20] = 0x55;
    const Message::Header back = Message::Header::Read(out);
    EXPECT_EQ(back.mLength, header.mLength);
    EXPECT_EQ(back.mCounter, header.mCounter);
    EXPECT_EQ(back.mType, Message::eFile);
}

// n UTF-16 code units go out as 32 + 2n bytes; a character beyond the basic plane is two units.
TEST(Frame, TextFrameLengthCountsUtf16Units)
{
    // Units are given by hand because wcslen counts 2, not 3, for the last text where wchar_t has
    // 32 bits.
    struct Case {
        const wchar_t* text;
        size_t units;
    } cases[] = {{L"", 0}, {L"VERSION", 7}, {L"\u03bcm", 2}, {L"\U0001F600x", 3}};
    for (const Case& c : cases) {
        Message message;
        message.MakeText(c.text);
        ASSERT_EQ(message.Size(), 32 + 2 * c.units) << c.units;
        const auto header = Message::Header::Read(message.Buffer());
        EXPECT_EQ(header.mLength, 32 + 2 * c.units);
        EXPECT_EQ(header.mType, Message::eText);
        EXPECT_EQ(header.mCounter, message.Counter());
        EXPECT_EQ(std::wstring(message.Text().Safe()), c.text);
    }
}

TEST(Frame, ReceivedTextEndsAtItsFirstZeroUnit)
{
    // The payload is the units A, B, 0, C. The explicit 8 keeps the string from ending at its
    // first zero byte.
    const bytes frame = zel::device::test::Header(32 + 8, Message::eText) +
                        bytes("A\0B\0\0\0C\0", 8);
    Message message;
    unsigned char* buffer = message.Receive(frame.size());
    std::memcpy(buffer, frame.data(), frame.size());
    EXPECT_EQ(std::wstring(message.Text().Safe()), L"AB");
}

TEST(Frame, NameBlockHoldsTheBareNameCutTo255Units)
{
    unsigned char block[Message::kNameSize];
    Message::MakeName(L"/home/u/pictures\\a b.jpg", block);
    EXPECT_EQ(bytes(reinterpret_cast<char*>(block), 10), bytes("a\0 \0b\0.\0j\0", 10));
    // The seven units of the name end at byte 13, so byte 18 lies in the padding.
    EXPECT_EQ(block[18], 0);

    const std::wstring longName(300, L'x');
    Message::MakeName(longName.c_str(), block);
    EXPECT_EQ(std::wstring(Message::ReadName(block).Safe()), std::wstring(255, L'x'));
    // 255 units fill bytes 0 to 509, which leaves the unit at 510 as the terminator.
    EXPECT_EQ(block[510], 0);
    EXPECT_EQ(block[511], 0);
}

// Whatever a peer names, what is left is a bare name or nothing.
TEST(Frame, ReceivedNamesAreReducedToPlainFileNames)
{
    struct Case {
        const wchar_t* sent;
        const wchar_t* kept;
    } cases[] = {
        {L"a.jpg", L"a.jpg"},        {L"../x", L"x"},          {L"..\\..\\x", L"x"},
        {L"/etc/passwd", L"passwd"}, {L"sub/", L""},           {L"..", L""},
        {L".", L""},                 {L"", L""},               {L"a\nb", L""},
        {L"tab\there", L""},         {L"bell\x7f", L""},       {L"\u753b\u50cf.jpg", L"\u753b\u50cf.jpg"},
    };
    for (const Case& c : cases) {
        const bytes block = NameBlock(c.sent);
        EXPECT_EQ(std::wstring(Message::ReadName(reinterpret_cast<const unsigned char*>(block.data())).Safe()),
                  c.kept)
            << "sent: " << block.size();
    }
}

}  // namespace
