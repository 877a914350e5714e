#include "platform/core/free_memory.h"

#include <cstdlib>  // defines __GLIBC__ on glibc, which the checks below need

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace kudak {

void ReturnFreeMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

void MapLargeBlocksApart() {
#if defined(__GLIBC__)
  // Fixing the threshold stops it from sliding up to the largest block freed.
  mallopt(M_MMAP_THRESHOLD, 256 << 10);
#endif
}

}  // namespace kudak
