#ifndef SHA224_H_INCLUDED
#define SHA224_H_INCLUDED

#include "SHA256.h"

// SHA-256 with its own initial values and a digest of the first seven words.
class SHA224 : public SHA256 {
public:
  static constexpr uint32_t DIGEST_SIZE = 28;

  SHA224();
  void init() override;
  void final(unsigned char* digest) override;
};

#endif
