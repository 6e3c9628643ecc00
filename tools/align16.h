#pragma once

#include <cstddef>

namespace zel::tools {

// A heap buffer whose first byte lies on a 16-byte boundary, for pixel rows that SIMD code
// reads with aligned loads. Picture-sized buffers (4 MiB and more) are mapped pages, asked for
// as huge pages (system::AdviseHugePages). The object owns the memory; it can be moved, not
// copied. It is not guarded: one thread uses it at a time.
class align16 {
public:
    align16() noexcept = default;
    explicit align16(size_t bytes) { Alloc(bytes); }
    align16(align16&& other) noexcept;
    align16& operator=(align16&& other) noexcept;
    align16(const align16&) = delete;
    align16& operator=(const align16&) = delete;
    ~align16() { Free(); }

    // Replaces the buffer by a new zero-filled one of `bytes` bytes (the old content is not
    // kept) and returns it; 0 bytes frees the buffer and gives null. Allocation failure throws
    // std::bad_alloc and leaves the old buffer as it was.
    void* Alloc(size_t bytes);
    void Free() noexcept;

    void* Get() const noexcept { return mData; }
    template <typename T>
    T* As() const noexcept { return static_cast<T*>(mData); }
    size_t Size() const noexcept { return mSize; }
    bool IsEmpty() const noexcept { return mData == nullptr; }

private:
    void* mData = nullptr;
    size_t mSize = 0;
};

}  // namespace zel::tools
