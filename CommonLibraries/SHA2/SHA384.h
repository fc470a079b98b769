#ifndef SHA384_H_INCLUDED
#define SHA384_H_INCLUDED

#include "SHA512.h"

// SHA-512 with its own initial values and a digest of the first six words.
class SHA384 : public SHA512 {
public:
  static constexpr uint32_t DIGEST_SIZE = 48;

  SHA384();
  void init() override;
  void final(unsigned char* digest) override;
};

#endif
