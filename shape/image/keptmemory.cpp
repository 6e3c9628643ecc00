/*
 * Recycles large memory blocks between users and builds pictures whose pixels live in such blocks.
 * Each large block handed out is recorded in a used list; giving it back moves the record to a
 * free list, which later requests search before turning to the upstream resource. One mutex guards
 * both lists, while requests below kLarge bypass them and the lock. A picture's block carries its
 * own size and resource in a header, so QImage's cleanup callback can return it without outside
 * help.
 */
#include "shape/image/keptmemory.h"

#include <QImage>

#include <algorithm>
#include <new>

#include "shape/image/maskmemory.h"
#include "tools/exception.h"

namespace zel::shape::image {

namespace {

// A template because Block is private to KeptMemory and cannot be named here; the caller must hold
// the lock.
template <class Blocks>
size_t BlockBytes(const Blocks& blocks)
{
    size_t sum = 0;
    for (const auto& b : blocks)
        sum += b.bytes;
    return sum;
}

}  // namespace

KeptMemory::KeptMemory(std::pmr::memory_resource* upstream) : mUpstream(upstream ? upstream : MaskMemory()) {}

KeptMemory::~KeptMemory()
{
    for (const Block& b : mFree)
        mUpstream->deallocate(b.p, b.bytes, b.align);
    for (const Block& b : mUsed)  // none once every user has given its blocks back
        mUpstream->deallocate(b.p, b.bytes, b.align);
}

size_t KeptMemory::KeptBytes() const noexcept
{
    std::lock_guard<std::mutex> lock(mLock);
    return BlockBytes(mFree);
}

size_t KeptMemory::UsedBytes() const noexcept
{
    std::lock_guard<std::mutex> lock(mLock);
    return BlockBytes(mUsed);
}

void* KeptMemory::do_allocate(size_t bytes, size_t align)
{
    if (bytes < kLarge)
        return std::pmr::new_delete_resource()->allocate(bytes, align);
    // The reuse test below measures waste against this raised size, not against the bytes asked
    // for.
    const size_t size = bytes < kMapped ? bytes : std::max(bytes, kMaskMemoryLeastMapped);
    std::lock_guard<std::mutex> lock(mLock);
    // The smallest kept block that holds the request without wasting more than its size.
    auto best = mFree.end();
    // A request for 200 KiB can take a kept block of 400 KiB (half is 200), but not one of 500 KiB
    // (half is 250).
    for (auto b = mFree.begin(); b != mFree.end(); ++b)
        if (b->bytes >= bytes && b->bytes / 2 <= size && b->align >= align &&
            (best == mFree.end() || b->bytes < best->bytes))
            best = b;
    if (best != mFree.end()) {
        // Recorded as used before it leaves the free list, so a throwing push_back loses nothing.
        mUsed.push_back(*best);
        mFree.erase(best);
        return mUsed.back().p;
    }
    mUsed.reserve(mUsed.size() + 1);  // the block is not lost if this throws
    void* p = mUpstream->allocate(size, align);
    mUsed.push_back(Block{p, size, align});
    return p;
}

void KeptMemory::do_deallocate(void* p, size_t bytes, size_t align)
{
    if (bytes < kLarge) {
        std::pmr::new_delete_resource()->deallocate(p, bytes, align);
        return;
    }
    std::lock_guard<std::mutex> lock(mLock);
    for (auto b = mUsed.begin(); b != mUsed.end(); ++b)
        if (b->p == p) {
            // The recorded size and alignment count from here on, since the block may be larger
            // than the caller's request.
            const Block block = *b;
            mUsed.erase(b);
            // Keeping such a block would evict all the others and still exceed the limit.
            if (block.bytes > kKeptLimit) {
                mUpstream->deallocate(block.p, block.bytes, block.align);
                return;
            }
            size_t kept = block.bytes;
            for (const Block& k : mFree)
                kept += k.bytes;
            // `kept` already includes the incoming block: with 500 MiB kept and 20 MiB coming in,
            // the front blocks go until the sum is at most 512 MiB.
            while (!mFree.empty() && (mFree.size() >= kKept || kept > kKeptLimit)) {
                kept -= mFree.front().bytes;
                mUpstream->deallocate(mFree.front().p, mFree.front().bytes, mFree.front().align);
                mFree.erase(mFree.begin());
            }
            mFree.push_back(block);
            return;
        }
    mUpstream->deallocate(p, bytes, align);
}

namespace {

// The block's own record, at its start ahead of the pixels; QImage frees the block through it.
struct CropBlock {
    size_t bytes;
    std::pmr::memory_resource* memory;
    static void Free(void* info)
    {
        auto* block = static_cast<CropBlock*>(info);
        // Copied out first, because the record lies inside the block being freed.
        const size_t bytes = block->bytes;
        std::pmr::memory_resource* memory = block->memory;
        block->~CropBlock();
        memory->deallocate(block, bytes, 64);
    }
    // Matches the block's alignment of 64, so the pixels start on a 64-byte boundary too.
    static constexpr size_t kHeader = 64;
};

}  // namespace

KeptMemory& CountMemory()
{
    // Never destroyed: a picture released during the program's exit still gives its block back.
    static KeptMemory* memory = new KeptMemory();
    return *memory;
}

tools::direct2d::wic UnclearedPicture(int width, int height, std::pmr::memory_resource* memory)
{
    if (!memory)
        memory = MaskMemory();
    tools::direct2d::wic picture;
    picture.Create(1.0f, 1.0f);
    QImage* made = picture.Image();
    // Four bytes a pixel, so the made picture's format must be a 32-bit one; 100 x 50 gives a
    // stride of 400 and a block of 64 + 20000 bytes.
    const qsizetype stride = static_cast<qsizetype>(width) * 4;
    const size_t bytes = CropBlock::kHeader + static_cast<size_t>(stride) * static_cast<size_t>(height);
    unsigned char* block = nullptr;
    try {
        block = static_cast<unsigned char*>(memory->allocate(bytes, 64));
    } catch (const std::bad_alloc&) {
        throw tools::exception("crop picture");
    }
    auto* record = new (block) CropBlock{bytes, memory};
    QImage image(block + CropBlock::kHeader, width, height, stride, made->format(), &CropBlock::Free, record);
    if (image.isNull()) {
        // A null image has not taken the block over, so it is given back here.
        CropBlock::Free(record);
        throw tools::exception("crop picture");
    }
    // Copied before the assignment below replaces the made image and its resolution.
    image.setDotsPerMeterX(made->dotsPerMeterX());
    image.setDotsPerMeterY(made->dotsPerMeterY());
    *made = std::move(image);
    return picture;
}

}  // namespace zel::shape::image
