/*
 * Hashes a whole string in one call and returns the digest as hexadecimal text. The four functions
 * differ only in the class they give to one shared template.
 */
#include "SHA2.h"

#include "SHA224.h"
#include "SHA256.h"
#include "SHA384.h"
#include "SHA512.h"

#include <limits>

namespace {

template <class Hash>
std::string hexDigest(const std::string& input) {
  Hash hash;
  hash.init();
  const auto* bytes = reinterpret_cast<const unsigned char*>(input.data());
  // update takes a 32-bit count: feed longer strings in pieces.
  size_t left = input.size();
  // A string of 5,000,000,000 bytes goes in as 4,294,967,295 and then 705,032,705. An empty string
  // skips the loop, and final() pads the empty message.
  while (left > 0) {
    const uint32_t n = left > std::numeric_limits<uint32_t>::max()
                           ? std::numeric_limits<uint32_t>::max()
                           : uint32_t(left);
    hash.update(bytes, n);
    bytes += n;
    left -= n;
  }
  unsigned char digest[Hash::DIGEST_SIZE];
  hash.final(digest);
  static const char hex[] = "0123456789abcdef";
  std::string out(2 * Hash::DIGEST_SIZE, '0');
  for (uint32_t i = 0; i < Hash::DIGEST_SIZE; ++i) {
    // High half first: the byte 0xa7 becomes "a7".
    out[2 * i] = hex[digest[i] >> 4];
    out[2 * i + 1] = hex[digest[i] & 15];
  }
  return out;
}

}  // namespace

std::string sha224(const std::string& input) {
  return hexDigest<SHA224>(input);
}

std::string sha256(const std::string& input) {
  return hexDigest<SHA256>(input);
}

std::string sha384(const std::string& input) {
  return hexDigest<SHA384>(input);
}

std::string sha512(const std::string& input) {
  return hexDigest<SHA512>(input);
}
