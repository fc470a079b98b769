/*
 * Runs the 64-bit engine from SHA-512's own initial values and writes all eight of the hash words,
 * a digest of 64 bytes.
 */
#include "SHA512.h"

SHA512::SHA512() {
  SHA512::init();
}

void SHA512::init() {
  static const uint64_t iv[8] = {
      0x6a09e667f3bcc908ull, 0xbb67ae8584caa73bull,
      0x3c6ef372fe94f82bull, 0xa54ff53a5f1d36f1ull,
      0x510e527fade682d1ull, 0x9b05688c2b3e6c1full,
      0x1f83d9abfb41bd6bull, 0x5be0cd19137e2179ull,
  };
  reset(iv);
}

void SHA512::final(unsigned char* digest) {
  finish(digest, 8);
}
