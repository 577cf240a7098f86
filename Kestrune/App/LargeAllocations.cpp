#include "Kestrune/App/LargeAllocations.hpp"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace kestrune {

void handLargeAllocationsBack() {
#if defined(__GLIBC__)
    // glibc raises its mapping threshold to the size of the first large
    // block freed, so later panels' pixels come from the heap; their churn
    // then leaves holes that the heap's top never gives back, and the
    // resident size creeps up over a long session. A fixed threshold (which
    // also fixes the heap's trim threshold) keeps every such block a
    // mapping of its own.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

}  // namespace kestrune
