// The allocator gives memory back: freed pages leave the resident set, and
// large blocks are mapped on their own.
#include "platform/core/free_memory.h"

#include <gtest/gtest.h>

#include <unistd.h>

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

// By default freeing a large mapped block raises the threshold to its size,
// and later blocks smaller than it come from the heap.
TEST(FreeMemory, ALargeBlockIsMappedApartAfterALargerOneWasFreed) {
  MapLargeBlocksApart();
  std::free(std::malloc(4 << 20));
  const size_t mapped = mallinfo2().hblkhd;
  void* block = std::malloc(300 << 10);
  const size_t withBlock = mallinfo2().hblkhd;
  std::free(block);
  EXPECT_GE(withBlock, mapped + (300 << 10));
}

#endif

}  // namespace
}  // namespace kudak
