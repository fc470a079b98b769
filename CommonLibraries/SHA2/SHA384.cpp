/*
 * Runs the 64-bit engine from SHA-384's own initial values and writes the first six hash words, a
 * digest of 48 bytes.
 */
#include "SHA384.h"

SHA384::SHA384() {
  SHA384::init();
}

void SHA384::init() {
  static const uint64_t iv[8] = {
      0xcbbb9d5dc1059ed8ull, 0x629a292a367cd507ull,
      0x9159015a3070dd17ull, 0x152fecd8f70e5939ull,
      0x67332667ffc00b31ull, 0x8eb44a8768581511ull,
      0xdb0c2e0d64f98fa7ull, 0x47b5481dbefa4fa4ull,
  };
  reset(iv);
}

void SHA384::final(unsigned char* digest) {
  finish(digest, 6);
}
