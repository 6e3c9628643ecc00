#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include "interface/container/two.h"
#include "tools/string.h"

namespace zel {

// The base of the framed messages of the TCP link: the message bytes with a number unique in
// the process and the local time it was made. One object per sent or received message; it is
// made on any thread and then used by one thread at a time. Never copied.
class IMessage {
public:
    // The next number of the process (the first message is 1) and the local time now.
    IMessage();
    IMessage(const IMessage&) = delete;
    IMessage& operator=(const IMessage&) = delete;
    virtual ~IMessage();

    uint32_t Counter() const noexcept { return mCounter; }
    const unsigned char* Buffer() const noexcept { return mBuffer.get(); }
    uint64_t Size() const noexcept { return mSize; }
    // (date, time): yyyymmddhh and mmssmmm of the local clock at construction.
    tools::container::two<uint32_t, uint32_t> Time() const noexcept { return {mDate, mTime}; }
    bool IsWait() const noexcept { return mWait.load(); }
    void Wait(bool on) noexcept { mWait.store(on); }

    // Keeps a copy of count bytes in place of the old buffer; a count of 0 or less (or no
    // bytes) leaves the message empty.
    void Buffer(const unsigned char* bytes, int count);
    // printf-style text with a newline appended, in the system code page, without a closing
    // zero, as the new buffer. An empty text still gives one byte, the newline.
    void MakeCommand(const wchar_t* format, ...);
    // The buffer read back as text over exactly its size.
    tools::string Get() const;
    // "%2d%07d %s:%s\n": date, time, label and Get().
    tools::string Log(const wchar_t* label) const;

    // The packed date and time of a local moment, as a message stores them.
    static uint32_t PackDate(int year, int month, int day, int hour) noexcept;
    static uint32_t PackTime(int minute, int second, int millisecond) noexcept;

protected:
    // For messages whose time is known already (and for tests): takes the next number too.
    IMessage(uint32_t date, uint32_t time);

    // Numbers the messages. Taking the next value is one atomic step, so messages made on
    // different threads at once never share a number.
    static std::atomic<uint32_t> mCount;

    // Replaces the buffer with size zero bytes for a message that fills it in place (a frame
    // read from the wire); null for a size of 0.
    unsigned char* _Allocate(size_t size);

private:
    uint32_t mCounter;
    std::unique_ptr<unsigned char[]> mBuffer;
    size_t mSize = 0;
    uint32_t mDate;
    uint32_t mTime;
    std::atomic<bool> mWait{false};
};

}  // namespace zel
