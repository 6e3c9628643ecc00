#include "tools/direct2d/pictureblock.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <utility>

#include <sched.h>
#include <sys/mman.h>

#include "tools/system/hugepages.h"

namespace zel::tools::direct2d {

namespace {

using system::kHugePage;
// More helpers than this only queue on the kernel's side.
constexpr unsigned kMaxHelpers = 3;

// The block of the picture freed last, waiting for a picture of its size.
std::mutex gKeptLock;
unsigned char* gKeptBase = nullptr;
size_t gKeptLength = 0;

void Unmap(unsigned char* base, size_t length)
{
    if (base)
        munmap(base, length);
}

// A fresh mapping of `length` bytes (a multiple of kHugePage) starting on a huge-page boundary:
// the kernel places a plain mapping on any 4 KiB page, and only the 2 MiB-aligned stretches of
// it can be huge pages.
unsigned char* Map(size_t length)
{
    void* raw = mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return nullptr;
    auto* start = static_cast<unsigned char*>(raw);
    const uintptr_t at = reinterpret_cast<uintptr_t>(start);
    auto* base = start + ((kHugePage - at % kHugePage) % kHugePage);
    if (base > start)
        munmap(start, static_cast<size_t>(base - start));
    unsigned char* end = base + length;
    if (start + length + kHugePage > end)
        munmap(end, static_cast<size_t>(start + length + kHugePage - end));
    system::AdviseHugePages(base, length);
    return base;
}

}  // namespace

unsigned pictureblock::prefault::Cores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
    return std::max(1u, std::thread::hardware_concurrency());
}

std::unique_ptr<pictureblock> pictureblock::Take(size_t bytes)
{
    if (bytes < kMinBytes || bytes > SIZE_MAX / 2)
        return nullptr;
    const size_t length = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    unsigned char* other = nullptr;
    size_t otherLength = 0;
    {
        std::lock_guard lock(gKeptLock);
        if (gKeptBase && gKeptLength == length) {
            unsigned char* base = std::exchange(gKeptBase, nullptr);
            gKeptLength = 0;
            return std::unique_ptr<pictureblock>(new pictureblock(base, length));
        }
        // A kept block of another size is not waited for: it goes before the new one is mapped.
        other = std::exchange(gKeptBase, nullptr);
        otherLength = std::exchange(gKeptLength, 0);
    }
    Unmap(other, otherLength);
    unsigned char* base = Map(length);
    if (!base)
        return nullptr;
    return std::unique_ptr<pictureblock>(new pictureblock(base, length));
}

pictureblock::~pictureblock()
{
    {
        std::lock_guard lock(gKeptLock);
        if (!gKeptBase) {
            // The kernel may take the pages back under pressure; until it does, the next
            // picture of this size writes into memory that is already there.
            madvise(mBase, mLength, MADV_FREE);
            gKeptBase = mBase;
            gKeptLength = mLength;
            return;
        }
    }
    Unmap(mBase, mLength);
}

void pictureblock::_GiveBack(void* block)
{
    delete static_cast<pictureblock*>(block);
}

QImage pictureblock::Adopt(std::unique_ptr<pictureblock> block, int width, int height, qsizetype rowBytes,
                           QImage::Format format)
{
    if (!block || width <= 0 || height <= 0 || rowBytes <= 0 ||
        static_cast<size_t>(rowBytes) * static_cast<size_t>(height) > block->mLength)
        return QImage();
    unsigned char* bits = block->mBase;
    pictureblock* owner = block.release();
    QImage image(bits, width, height, rowBytes, format, &pictureblock::_GiveBack, owner);
    // A picture Qt refuses to make holds nothing, and its clean-up is never called.
    if (image.isNull())
        _GiveBack(owner);
    return image;
}

pictureblock::prefault::prefault(const pictureblock& block) : mBase(block.mBase), mLength(block.mLength)
{
    const unsigned cores = Cores();
    const unsigned helpers = std::min(kMaxHelpers, cores > 1 ? cores - 1 : 0u);
    if (mLength < kHugePage)
        return;
    if (helpers == 0) {
        // On one core the pages are made present before the decoder starts: huge ones cost
        // the same either way, and where they come dear the rest are made ordinary ones.
        system::MakePresent(mBase, mLength, mNext, mStop);
        return;
    }
    for (unsigned i = 0; i < helpers; ++i) {
        try {
            mHelpers.emplace_back([this] { _Run(); });
        } catch (const std::system_error&) {
            break;  // no thread to be had: the decoder faults its pages itself
        }
    }
}

pictureblock::prefault::~prefault()
{
    mStop.store(true, std::memory_order_relaxed);
    for (std::thread& helper : mHelpers)
        helper.join();
}

void pictureblock::prefault::_Run()
{
    system::MakePresent(mBase, mLength, mNext, mStop);
}

size_t pictureblock::Kept()
{
    std::lock_guard lock(gKeptLock);
    return gKeptBase ? gKeptLength : 0;
}

void pictureblock::DropKept()
{
    unsigned char* base = nullptr;
    size_t length = 0;
    {
        std::lock_guard lock(gKeptLock);
        base = std::exchange(gKeptBase, nullptr);
        length = std::exchange(gKeptLength, 0);
    }
    Unmap(base, length);
}

}  // namespace zel::tools::direct2d
