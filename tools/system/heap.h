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

// Small blocks are merged with the free room beside them as they are freed, instead of being
// held in the library's fast lists until the free of a large block merges all those lists at
// once: when a count's particles go, that was a pass over hundreds of thousands of scattered
// blocks, a quarter to a third of the time they took to go. Blocks freed and taken again at
// once are still served by each thread's own cache. Process-wide; the first call sets it,
// later calls change nothing.
void MergeFreedBlocks();

// The calling thread's heap grown at its top by bytes in one step, the room advised for huge
// pages before anything is written to it, so that blocks taken afterwards come from 2 MiB
// pages instead of 4 KiB ones, each of those a fault. Nothing happens below 8 MiB, nor when a
// reservation at least as large was made before (its room is the heap's free memory again
// once its blocks went, as long as freed tops of its size are kept: KeepFreedTops). Any
// thread; at most 128 MiB is reserved.
void Reserve(size_t bytes);

}  // namespace zel::tools::system::heap
