#pragma once

#include <cstddef>
#include <memory_resource>
#include <mutex>
#include <vector>

#include "tools/direct2d/wic.h"

namespace zel::shape::image {

// Keeps the large blocks its users give back, for the next user to take again instead of fresh
// pages: the automatic count asks for the same sizes each time it counts the same picture, and
// the first writes to fresh pages cost more than the work done in them. Small blocks go to the
// heap at once. The large blocks come from `upstream` (MaskMemory() when null), those from a
// megabyte up each at least as large as MaskMemory maps, so that one kept block serves the bit
// planes of a megabyte or two whatever their size (a crop of another size, say).
//
// Thread-safe: the automatic counts share one (CountMemory), from their workers and the GUI
// thread. Every block kept goes with the object; every user must have given its blocks back by
// then.
class KeptMemory final : public std::pmr::memory_resource {
public:
    explicit KeptMemory(std::pmr::memory_resource* upstream = nullptr);
    KeptMemory(const KeptMemory&) = delete;
    KeptMemory& operator=(const KeptMemory&) = delete;
    ~KeptMemory() override;

    // Bytes of the blocks kept for reuse, and of those handed out now.
    size_t KeptBytes() const noexcept;
    size_t UsedBytes() const noexcept;

    // Requests from this size up are kept: the size from which the C library maps blocks of
    // their own (the count fixes it there), so that no block of a count's is mapped afresh.
    static constexpr size_t kLarge = size_t{128} << 10;
    // Requests from this size up take at least a block that MaskMemory maps whole; smaller ones
    // take their own size, whose pages are faulted in only where they are written.
    static constexpr size_t kMapped = size_t{1} << 20;
    // At most this many blocks are kept, of this many bytes in all; the oldest goes first.
    static constexpr size_t kKept = 32;
    static constexpr size_t kKeptLimit = size_t{512} << 20;

private:
    struct Block {
        void* p;
        size_t bytes;
        size_t align;
    };

    void* do_allocate(size_t bytes, size_t align) override;
    void do_deallocate(void* p, size_t bytes, size_t align) override;
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }

    std::pmr::memory_resource* mUpstream;
    mutable std::mutex mLock;
    std::vector<Block> mFree;
    std::vector<Block> mUsed;
};

// The work memory the automatic counts share, so that a count after another (of the same
// picture, or after the last count went) takes the blocks the last one gave back instead of
// fresh pages. What it keeps stays for the life of the process, up to the limits above.
KeptMemory& CountMemory();

// A width x height picture in the format and resolution of a made one, its pixels undefined:
// taken from `memory` (MaskMemory() when null) and not cleared, for a caller that writes every
// pixel anyway; its block goes back there when the last copy of the picture goes. Throws
// tools::exception when the memory cannot be had.
tools::direct2d::wic UnclearedPicture(int width, int height, std::pmr::memory_resource* memory = nullptr);

}  // namespace zel::shape::image
