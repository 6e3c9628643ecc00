/*
 * Gives the fuzz targets a started Qt, a temporary folder and helpers that turn raw input bytes
 * into numbers, text or files. The fuzzing engine calls LLVMFuzzerInitialize once, before the
 * first input. The Input readers share one position, so the order of reads decides which bytes
 * each value gets.
 */
#include "fuzz/FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <QApplication>
#include <QByteArray>

#include "tools/converter.h"

namespace zel::fuzz {

void Application()
{
    if (QCoreApplication::instance())
        return;
    // Must precede the QApplication constructor, which picks the platform plugin; later changes
    // have no effect.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt's warnings about damaged pictures would fill the fuzzer's output.
    qputenv("QT_LOGGING_RULES", "*.debug=false;*.warning=false;qt.*=false");
    // QApplication keeps references to argc and argv, so they must live as long as it does, hence
    // static.
    static int argc = 1;
    static char name[] = "MeasureFuzz";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
}

namespace {

struct Scratch {
    Scratch()
    {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/measure-fuzz-XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (!::mkdtemp(buffer.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        folder = std::string(buffer.data()) + "/";
    }
    ~Scratch()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::string folder;
};

}  // namespace

const std::string& ScratchFolder()
{
    static Scratch scratch;
    return scratch.folder;
}

std::string WriteFile(const std::string& name, const uint8_t* data, size_t size)
{
    const std::string path = ScratchFolder() + name;
    FILE* file = std::fopen(path.c_str(), "wb");
    // An empty input skips fwrite and leaves an empty file. The result of fclose counts too, since
    // buffered bytes may fail only when flushed.
    if (!file || (size > 0 && std::fwrite(data, 1, size, file) != size) || std::fclose(file) != 0) {
        std::perror(path.c_str());
        std::abort();
    }
    return path;
}

tools::string Wide(const std::string& path)
{
    return tools::string::converter::Unicode(path.c_str());
}

uint8_t Input::Byte()
{
    return mAt < mSize ? mData[mAt++] : 0;
}

uint16_t Input::U16()
{
    const uint16_t low = Byte();
    // Low byte first: 0x34, 0x12 gives 0x1234. Reading low in its own statement fixes the order of
    // the two reads.
    return static_cast<uint16_t>(low | (Byte() << 8));
}

int32_t Input::I32()
{
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<uint32_t>(Byte()) << (8 * i);
    return static_cast<int32_t>(v);
}

int Input::Range(int low, int high)
{
    // Needs low <= high and a difference that fits an int. Range(-2, 3) has span 6; four 0xFF
    // bytes give 4294967295 % 6 = 3, so 1.
    const uint32_t span = static_cast<uint32_t>(high - low) + 1;
    return low + static_cast<int>(static_cast<uint32_t>(I32()) % span);
}

std::vector<uint8_t> Input::Take(size_t n)
{
    const size_t count = n < Left() ? n : Left();
    std::vector<uint8_t> bytes(mData + mAt, mData + mAt + count);
    mAt += count;
    return bytes;
}

tools::string Latin1(const uint8_t* data, size_t size)
{
    std::wstring text(size, L'\0');
    for (size_t i = 0; i < size; ++i)
        text[i] = static_cast<wchar_t>(data[i]);
    return tools::string(text.c_str(), static_cast<int>(text.size()));
}

tools::string Utf8(const uint8_t* data, size_t size)
{
    return tools::string::converter::Unicode(reinterpret_cast<const char*>(data), static_cast<ptrdiff_t>(size));
}

}  // namespace zel::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    zel::fuzz::Application();
    // Prepare is a weak symbol, so its address is null when the target defines none.
    if (&zel::fuzz::Prepare)
        zel::fuzz::Prepare();
    return 0;
}

// Fontconfig keeps its caches and the desktop bus its connection for the life of the
// process; they are not ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}
