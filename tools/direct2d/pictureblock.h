#pragma once

#include <QImage>

#include <atomic>
#include <cstddef>
#include <memory>
#include <thread>
#include <vector>

namespace zel::tools::direct2d {

// The memory of one decoded picture: whole 2 MiB pages on a 2 MiB boundary, mapped from the
// kernel with huge pages asked for, and made present in them while they come cheaply (prefault
// below). The block of the picture freed last is kept (given back to the kernel lazily,
// MADV_FREE) and handed to the next picture of the same mapped size, which then needs no fresh
// memory at all; a block of another size is unmapped first. Where no mapping can be had the
// caller decodes into Qt's own memory.
// Threads: blocks are taken and given back on any thread; the kept block is guarded.
class pictureblock {
public:
    // Pictures smaller than this go to the ordinary heap.
    static constexpr size_t kMinBytes = size_t{4} << 20;

    // A block of at least `bytes` bytes, its content undefined (the kept block's old pixels or
    // zeros); null when bytes is below kMinBytes or the kernel refuses the mapping.
    static std::unique_ptr<pictureblock> Take(size_t bytes);

    ~pictureblock();
    pictureblock(const pictureblock&) = delete;
    pictureblock& operator=(const pictureblock&) = delete;

    unsigned char* Data() const { return mBase; }
    size_t Length() const { return mLength; }

    // A picture over the block that owns it from now on: the block is given back when the last
    // copy of the picture goes (or when the picture is detached into Qt's memory and freed).
    // rowBytes x height must fit in the block.
    static QImage Adopt(std::unique_ptr<pictureblock> block, int width, int height, qsizetype rowBytes,
                        QImage::Format format);

    // While it lives, helper threads have the kernel make the block's pages present, two MiB at
    // a time from the start (system::MakePresent: huge pages for as long as they come cheaply),
    // so that zeroing fresh memory (most of a first open's time) runs on other cores while the
    // decoder writes its rows; the decoder that overtakes them faults its pages itself. On one
    // core the constructor makes them present itself, before the decoder starts. The pages'
    // content is left alone. Its end stops and joins the helpers; it must end before the block
    // does.
    class prefault {
    public:
        explicit prefault(const pictureblock& block);
        ~prefault();
        prefault(const prefault&) = delete;
        prefault& operator=(const prefault&) = delete;
        // The helpers started (none when the process may run on one core only, or below the
        // huge-page size).
        size_t Helpers() const { return mHelpers.size(); }
        // The cores this process may run on (its affinity, not the machine's count): helpers
        // on the decoder's only core would take its time and not save any.
        static unsigned Cores();

    private:
        void _Run();

        unsigned char* mBase;
        size_t mLength;
        std::atomic<size_t> mNext{0};
        std::atomic<bool> mStop{false};
        std::vector<std::thread> mHelpers;
    };

    // The mapped size of the kept block, 0 when none is kept.
    static size_t Kept();
    // Unmaps the kept block.
    static void DropKept();

private:
    pictureblock(unsigned char* base, size_t length) : mBase(base), mLength(length) {}
    static void _GiveBack(void* block);

    unsigned char* mBase;
    size_t mLength;
};

}  // namespace zel::tools::direct2d
