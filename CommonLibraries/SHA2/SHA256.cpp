/*
 * Runs the 32-bit engine from SHA-256's initial values and writes all eight hash words, 32 bytes.
 */
#include "SHA256.h"

SHA256::SHA256() {
  SHA256::init();
}

void SHA256::init() {
  static const uint32_t iv[8] = {
      0x6a09e667u, 0xbb67ae85u, 0x3c6ef372u, 0xa54ff53au,
      0x510e527fu, 0x9b05688cu, 0x1f83d9abu, 0x5be0cd19u,
  };
  reset(iv);
}

void SHA256::final(unsigned char* digest) {
  finish(digest, 8);
}
