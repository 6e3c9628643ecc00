#pragma once

#include <atomic>
#include <cstddef>

// The kernel's 2 MiB pages for fresh memory, for as long as this machine gives them cheaply.
//
// A huge page takes one fault for 2 MiB instead of 512, and a 200 MB picture written for the
// first time is faulted in a hundred times instead of fifty thousand. Under a hypervisor that
// takes back the free memory of its guests, though, a fresh huge page is backed anew by the host
// on its first write: measured on such a guest, touching 80 MB took 1.8-2.7 ms a megabyte in huge
// pages against 0.5-0.7 in ordinary ones, and 0.1-0.15 in huge pages the host still backed
// (memory freed a moment before). Which of these a block meets changes from one second to the
// next, and within one block, so the pages are made present one huge page at a time and timed.

namespace zel::tools::system {

inline constexpr size_t kHugePage = size_t{2} << 20;

// Asks for huge pages on the whole 2 MiB stretches of [base, base + bytes). Advice only: where
// the kernel refuses it, the memory works all the same.
void AdviseHugePages(void* base, size_t bytes);

// Makes the pages of [base, base + bytes) present (base on a page boundary), keeping whatever
// they hold, one huge page's stretch at a time: each thread that shares `next` (an offset into
// the range, taken a stretch at a time) and `stop` takes the next stretch until the range is
// done or `stop` is set. The first stretch that takes longer than its 512 ordinary pages would
// advises the rest of the range for ordinary pages, which are made present from then on.
// Kernels before 5.14 cannot make pages present without writing to them: there it sets `stop`
// and leaves the pages to be faulted in as they are written.
void MakePresent(unsigned char* base, size_t bytes, std::atomic<size_t>& next, std::atomic<bool>& stop);

}  // namespace zel::tools::system
