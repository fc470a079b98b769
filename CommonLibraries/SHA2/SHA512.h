/*
 * SHA-512 as the 64-bit engine with its own initial values and digest length; SHA384 builds on it.
 */
#ifndef SHA512_H_INCLUDED
#define SHA512_H_INCLUDED

#include "SHA2Engine.h"

#include <cstdint>

class SHA512 : public SHA2Engine<uint64_t> {
public:
  static constexpr uint32_t SHA384_512_BLOCK_SIZE = BLOCK_SIZE;
  static constexpr uint32_t DIGEST_SIZE = 64;

  SHA512();
  void init() override;
  void final(unsigned char* digest) override;
};

#endif
