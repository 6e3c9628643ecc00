#pragma once

#include <cstddef>

// The C library's heap made ready for work that takes and frees thousands of small blocks at a
// time (an automatic count's particles and their outlines). Both steps are the GNU C library's
// own tuning; elsewhere, and where the library refuses, they change nothing but the speed.

namespace zel::tools::system::heap {

// Freed tops of the heap up to bytes are kept by the process instead of going back to the
// system, so that the next batch of blocks finds its pages again instead of taking each one
// fresh, a fault each. The first call of a process sets it; later calls change nothing.
void KeepFreedTops(size_t bytes);

// The calling thread's heap grown at its top by bytes in one step, the room advised for huge
// pages before anything is written to it, so that blocks taken afterwards come from 2 MiB
// pages instead of 4 KiB ones, each of those a fault. Nothing happens below 8 MiB, nor when a
// reservation at least as large was made before (its room is the heap's free memory again
// once its blocks went, as long as freed tops of its size are kept: KeepFreedTops). Any
// thread; at most 128 MiB is reserved.
void Reserve(size_t bytes);

// The blocks of one class's objects that one thread freed, kept for its next objects: for a
// class made and deleted by the ten thousand at a time (a count's particles have five results
// and five list rows each), where the C library's heap spent over a hundred instructions on
// taking each block and nearly as many on freeing it. Taking a kept block or keeping one is a
// few instructions. At most `most` are kept; the rest, and every kept one when the thread
// ends, go back to the heap.
//
// One per class and thread (a constinit thread_local), which the class's operator new and
// delete use: Recycled below. A block may be given back on another thread than the one that
// took it. A kept block is poisoned for the address sanitizer, so a use of a deleted object is
// still found.
class Recycler {
public:
    constexpr Recycler(size_t bytes, size_t most) noexcept : mBytes(bytes), mMost(most) {}
    // A block of `bytes`, the size operator new was asked for: a kept one, or a new one from
    // the C++ heap. A block of another size (a derived class's) comes and goes straight from
    // and to the heap.
    void* Take(size_t bytes);
    void Give(void* block, size_t bytes) noexcept;

    // Frees what it keeps and keeps nothing more: its thread ends. Later blocks come and go
    // straight from and to the heap (a static object may delete its objects after that).
    void Close() noexcept;

private:
    struct Node {
        Node* next;
    };
    // Whether a freed block may be kept: registers the recycler to be closed at the end of
    // the calling thread the first time.
    bool _Keeps() noexcept;

    size_t mBytes;
    size_t mMost;
    size_t mKept = 0;
    Node* mFirst = nullptr;
    bool mOpen = false;  // registered to be closed at the thread's end
    bool mClosed = false;
};

// The base of a class T whose objects take their blocks from a Recycler of each thread that
// keeps at most `most` of them: its operator new and delete.
template <class T, size_t most>
class Recycled {
public:
    static void* operator new(size_t bytes) { return Blocks().Take(bytes); }
    static void operator delete(void* block, size_t bytes) noexcept { Blocks().Give(block, bytes); }

private:
    static Recycler& Blocks() noexcept
    {
        constinit thread_local Recycler blocks(sizeof(T), most);
        return blocks;
    }
};

}  // namespace zel::tools::system::heap
