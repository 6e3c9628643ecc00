/*
 * Holds one message's bytes together with a process-wide number and a packed local time, both
 * fixed at construction. The bytes arrive as a copy, as formatted text, or through a block that a
 * derived message fills in place; each way replaces the old buffer. Reading back relies on the
 * stored size, because the buffer has no closing zero.
 */
#include "interface/IMessage.h"

#include <chrono>
#include <cstdarg>
#include <cstring>
#include <ctime>
#include <string>
#include <utility>

#include "tools/converter.h"

namespace zel {

namespace {

std::pair<uint32_t, uint32_t> Now()
{
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    // Only the part below one second is kept; the whole seconds come from the calendar fields.
    const int ms = static_cast<int>(
        duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    return {IMessage::PackDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                               local.tm_hour),
            IMessage::PackTime(local.tm_min, local.tm_sec, ms)};
}

}  // namespace

uint32_t IMessage::PackDate(int year, int month, int day, int hour) noexcept
{
    // Two decimal digits per field: 5 March 2024, 14 h gives 2024030514. The int arithmetic holds
    // through the year 2147.
    return static_cast<uint32_t>(((year * 100 + month) * 100 + day) * 100 + hour);
}

uint32_t IMessage::PackTime(int minute, int second, int millisecond) noexcept
{
    // Three digits for milliseconds: 7 min 5 s 42 ms gives 705042, which Log pads to 0705042.
    return static_cast<uint32_t>((minute * 100 + second) * 1000 + millisecond);
}

// fetch_add returns the value before the addition, hence the + 1.
IMessage::IMessage() : mCounter(mCount.fetch_add(1) + 1)
{
    const auto stamp = Now();
    mDate = stamp.first;
    mTime = stamp.second;
}

IMessage::IMessage(uint32_t date, uint32_t time)
    : mCounter(mCount.fetch_add(1) + 1), mDate(date), mTime(time)
{
}

IMessage::~IMessage() = default;

void IMessage::Buffer(const unsigned char* bytes, int count)
{
    mBuffer.reset();
    mSize = 0;
    // The old content is already gone here, so rejected input empties the message.
    if (!bytes || count <= 0)
        return;
    mBuffer = std::make_unique<unsigned char[]>(static_cast<size_t>(count));
    std::memcpy(mBuffer.get(), bytes, static_cast<size_t>(count));
    mSize = static_cast<size_t>(count);
}

unsigned char* IMessage::_Allocate(size_t size)
{
    mBuffer.reset();
    mSize = 0;
    if (size == 0)
        return nullptr;
    mBuffer = std::make_unique<unsigned char[]>(size);
    // Set only after the allocation succeeded, so a throw leaves an empty message and not a size
    // without bytes.
    mSize = size;
    return mBuffer.get();
}

void IMessage::MakeCommand(const wchar_t* format, ...)
{
    tools::string text;
    if (format) {
        va_list args;
        va_start(args, format);
        text.FormatV(format, args);
        va_end(args);
    }
    text += L"\n";
    // The old buffer stays until formatting and conversion are done; an exception there leaves the
    // message as it was.
    const std::string bytes = tools::string::converter::Mbcs(text.Safe());
    mBuffer = std::make_unique<unsigned char[]>(bytes.size());
    std::memcpy(mBuffer.get(), bytes.data(), bytes.size());
    mSize = bytes.size();
}

tools::string IMessage::Get() const
{
    if (!mBuffer || mSize == 0)
        return tools::string();
    return tools::string::converter::Unicode(reinterpret_cast<const char*>(mBuffer.get()),
                                             static_cast<ptrdiff_t>(mSize));
}

tools::string IMessage::Log(const wchar_t* label) const
{
    const tools::string text = Get();
    return tools::string::Formatter(L"%2d%07d %s:%s\n", static_cast<int>(mDate), static_cast<int>(mTime), label ? label : L"",
                                    text.Safe());
}

}  // namespace zel
