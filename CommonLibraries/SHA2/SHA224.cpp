/*
 * Runs the 32-bit engine from SHA-224's initial values and writes seven hash words, 28 bytes.
 */
#include "SHA224.h"

SHA224::SHA224() {
  SHA224::init();
}

void SHA224::init() {
  static const uint32_t iv[8] = {
      0xc1059ed8u, 0x367cd507u, 0x3070dd17u, 0xf70e5939u,
      0xffc00b31u, 0x68581511u, 0x64f98fa7u, 0xbefa4fa4u,
  };
  reset(iv);
}

void SHA224::final(unsigned char* digest) {
  finish(digest, 7);
}
