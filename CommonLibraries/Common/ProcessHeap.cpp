#include "ProcessHeap.h"

#include <cstdlib>  // defines __GLIBC__ where it applies

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void ProcessHeap::configure() {
#if defined(__GLIBC__)
  // Fixed values also stop the heap from raising its thresholds by itself.
  mallopt(M_TRIM_THRESHOLD, int(KEPT_FREE_BYTES));
  mallopt(M_MMAP_THRESHOLD, int(OWN_MAPPING_BYTES));
#endif
}
