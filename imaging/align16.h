#pragma once

#include <cstddef>

namespace zel::imaging {

// An owned byte block aligned to 16 bytes, so that 4-lane loads of coefficients and pixels
// may use aligned instructions. The block is zero-filled when allocated. Not copyable; moving
// hands the block over. Not thread-safe: one owner at a time.
class align16 {
public:
    align16() = default;
    explicit align16(size_t size) { Alloc(size); }
    ~align16() { Free(); }

    align16(const align16&) = delete;
    align16& operator=(const align16&) = delete;
    align16(align16&& other) noexcept;
    align16& operator=(align16&& other) noexcept;

    // Replaces the block by a new zero-filled one of `size` bytes (none for 0) and returns it.
    unsigned char* Alloc(size_t size);
    void Free();

    unsigned char* Data() const { return mData; }
    size_t Size() const { return mSize; }

private:
    unsigned char* mData = nullptr;
    size_t mSize = 0;
};

}  // namespace zel::imaging
