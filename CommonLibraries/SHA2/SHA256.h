/*
 * SHA-256 as the 32-bit engine with its own initial values and digest length; SHA224 builds on it.
 */
#ifndef SHA256_H_INCLUDED
#define SHA256_H_INCLUDED

#include "SHA2Engine.h"

#include <cstdint>

class SHA256 : public SHA2Engine<uint32_t> {
public:
  static constexpr uint32_t SHA224_256_BLOCK_SIZE = BLOCK_SIZE;
  static constexpr uint32_t DIGEST_SIZE = 32;

  SHA256();
  void init() override;
  void final(unsigned char* digest) override;
};

#endif
