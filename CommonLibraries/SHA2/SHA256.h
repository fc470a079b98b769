#ifndef SHA256_H_INCLUDED
#define SHA256_H_INCLUDED

#include "SHA2.h"

#include <cstdint>

class SHA256 : public SHA2 {
public:
  static constexpr uint32_t SHA224_256_BLOCK_SIZE = 64;
  static constexpr uint32_t DIGEST_SIZE = 32;

  SHA256();
  void init() override;
  void update(const unsigned char* message, uint32_t len) override;
  void final(unsigned char* digest) override;

protected:
  void transform(const unsigned char* message, uint64_t blockCount);
  // Pads the waiting bytes, compresses them and writes the first `words` hash words.
  void finish(unsigned char* digest, unsigned words);

  uint64_t m_tot_len;  // bytes already compressed
  uint32_t m_len;      // bytes waiting in m_block
  unsigned char m_block[2 * SHA224_256_BLOCK_SIZE];
  uint32_t m_h[8];
};

#endif
