#include "host/HeapPolicy.h"

#include <cstdlib> // defines __GLIBC__ with the C library's headers

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace noctelle {

void mapLargeBlocksOnTheirOwn() {
#if defined(__GLIBC__)
    // Setting the threshold also stops glibc from moving it.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

} // namespace noctelle
