#ifndef SHA512_H_INCLUDED
#define SHA512_H_INCLUDED

#include "SHA2.h"

#include <cstdint>

class SHA512 : public SHA2 {
public:
  static constexpr uint32_t SHA384_512_BLOCK_SIZE = 128;
  static constexpr uint32_t DIGEST_SIZE = 64;

  SHA512();
  void init() override;
  void update(const unsigned char* message, uint32_t len) override;
  void final(unsigned char* digest) override;

protected:
  void transform(const unsigned char* message, uint64_t blockCount);
  // Pads the waiting bytes, compresses them and writes the first `words` hash words.
  void finish(unsigned char* digest, unsigned words);

  uint64_t m_tot_len;  // bytes already compressed
  uint32_t m_len;      // bytes waiting in m_block
  unsigned char m_block[2 * SHA384_512_BLOCK_SIZE];
  uint64_t m_h[8];
};

#endif
