#include "platform/Memory.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace plat {

namespace {

// Blocks below this come from the heap; a texture of 4096 x 4096 texels
// and its decoding buffers stay under it.
constexpr int kMapThreshold = 96 << 20;
// The heap is grown by at least this much at a time, and only given back
// to the system above twice that much free at its top.
constexpr int kGrowthStep = 256 << 20;
constexpr size_t kHugePage = size_t(2) << 20;

bool g_prepared = false;
size_t g_reserved = 0;

}  // namespace

size_t PrepareProcessMemory() {
  if (g_prepared) return g_reserved;
  g_prepared = true;
  if (!mallopt(M_MMAP_THRESHOLD, kMapThreshold) || !mallopt(M_TOP_PAD, kGrowthStep) ||
      !mallopt(M_TRIM_THRESHOLD, 2 * kGrowthStep))
    return 0;
  // A block that the heap cannot hold yet grows it by its size and the
  // step; freed, it stays as the heap's free top. The reserve is the heap
  // from that block to the heap's end; its pages take physical memory only
  // when first written.
  void* block = std::malloc(kMapThreshold / 2);
  if (!block) return 0;
  const uintptr_t start = (reinterpret_cast<uintptr_t>(block) + kHugePage - 1) & ~(kHugePage - 1);
  const uintptr_t end = reinterpret_cast<uintptr_t>(sbrk(0)) & ~(kHugePage - 1);
  std::free(block);
  if (end > start) {
    g_reserved = end - start;
    // Without transparent huge pages (or with them switched off) this
    // fails and the heap keeps ordinary pages.
    madvise(reinterpret_cast<void*>(start), g_reserved, MADV_HUGEPAGE);
  }
  return g_reserved;
}

}  // namespace plat
