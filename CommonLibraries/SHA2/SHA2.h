#ifndef SHA2_H_INCLUDED
#define SHA2_H_INCLUDED

#include <cstdint>
#include <string>

// An incremental SHA-2 digest (FIPS 180-4). Call init() before the first update; one
// object can hash several messages in turn, each begun with init().
class SHA2 {
public:
  virtual void init() = 0;
  // Any number of calls with any lengths; a null pointer is taken as no bytes.
  virtual void update(const unsigned char* message, uint32_t len) = 0;
  // Pads and writes the digest (the variant's DIGEST_SIZE bytes) into the caller's buffer.
  virtual void final(unsigned char* digest) = 0;
  virtual ~SHA2() = default;
};

// The digest of the bytes of `input` (zero bytes included) as lower-case hexadecimal.
std::string sha224(const std::string& input);
std::string sha256(const std::string& input);
std::string sha384(const std::string& input);
std::string sha512(const std::string& input);

#endif
