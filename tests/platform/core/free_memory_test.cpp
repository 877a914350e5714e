// The allocator gives memory back: freed pages leave the resident set, and
// large blocks are mapped on their own.
#include "platform/core/free_memory.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace kudak {
namespace {

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)

size_t ResidentBytes() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<size_t>(resident) * static_cast<size_t>(::sysconf(_SC_PAGESIZE));
}

TEST(FreeMemory, FreedPagesInsideTheHeapLeaveTheResidentSet) {
  MapLargeBlocksApart();
  // Blocks below the mapping threshold, written to, then freed with the
  // last one kept so that the heap cannot simply shrink from its top.
  constexpr size_t kBlock = 32 << 10, kCount = 256;  // 8 MB
  std::vector<char*> blocks;
  for (size_t i = 0; i < kCount; ++i) {
    blocks.push_back(static_cast<char*>(std::malloc(kBlock)));
    std::memset(blocks.back(), 1, kBlock);
  }
  for (size_t i = 0; i + 1 < kCount; ++i) std::free(blocks[i]);
  const size_t before = ResidentBytes();
  ReturnFreeMemory();
  const size_t after = ResidentBytes();
  std::free(blocks.back());
  EXPECT_GT(before, after + (kBlock * kCount) / 2) << "before " << before << ", after " << after;
}

// A block that the optimiser cannot see unused: a malloc whose result is
// only freed may be left out, allocator and all.
void* volatile kept = nullptr;
void Allocate(size_t bytes) { kept = std::malloc(bytes); }
void Free() { std::free(kept); }

// By default freeing a large mapped block raises the threshold to its size,
// and later blocks smaller than it come from the heap. A block that fits in
// free space the heap already holds (what earlier tests of the run left)
// comes from there either way, so the block is larger than all of it.
TEST(FreeMemory, ALargeBlockIsMappedApartAfterALargerOneWasFreed) {
  MapLargeBlocksApart();
  const size_t block = std::max<size_t>(300 << 10, mallinfo2().fordblks + (64 << 10));
  Allocate(std::max<size_t>(4 << 20, 2 * block));
  Free();
  const size_t mapped = mallinfo2().hblkhd;
  Allocate(block);
  const size_t withBlock = mallinfo2().hblkhd;
  Free();
  EXPECT_GE(withBlock, mapped + block);
}

#endif

}  // namespace
}  // namespace kudak
