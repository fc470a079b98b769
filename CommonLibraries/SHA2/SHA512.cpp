#include "SHA512.h"

#include <cstring>

namespace {

// Round constants: the first 64 bits of the fractional parts of the cube roots of the
// first 80 primes.
const uint64_t sha512_k[80] = {
    0x428a2f98d728ae22ull, 0x7137449123ef65cdull,
    0xb5c0fbcfec4d3b2full, 0xe9b5dba58189dbbcull,
    0x3956c25bf348b538ull, 0x59f111f1b605d019ull,
    0x923f82a4af194f9bull, 0xab1c5ed5da6d8118ull,
    0xd807aa98a3030242ull, 0x12835b0145706fbeull,
    0x243185be4ee4b28cull, 0x550c7dc3d5ffb4e2ull,
    0x72be5d74f27b896full, 0x80deb1fe3b1696b1ull,
    0x9bdc06a725c71235ull, 0xc19bf174cf692694ull,
    0xe49b69c19ef14ad2ull, 0xefbe4786384f25e3ull,
    0x0fc19dc68b8cd5b5ull, 0x240ca1cc77ac9c65ull,
    0x2de92c6f592b0275ull, 0x4a7484aa6ea6e483ull,
    0x5cb0a9dcbd41fbd4ull, 0x76f988da831153b5ull,
    0x983e5152ee66dfabull, 0xa831c66d2db43210ull,
    0xb00327c898fb213full, 0xbf597fc7beef0ee4ull,
    0xc6e00bf33da88fc2ull, 0xd5a79147930aa725ull,
    0x06ca6351e003826full, 0x142929670a0e6e70ull,
    0x27b70a8546d22ffcull, 0x2e1b21385c26c926ull,
    0x4d2c6dfc5ac42aedull, 0x53380d139d95b3dfull,
    0x650a73548baf63deull, 0x766a0abb3c77b2a8ull,
    0x81c2c92e47edaee6ull, 0x92722c851482353bull,
    0xa2bfe8a14cf10364ull, 0xa81a664bbc423001ull,
    0xc24b8b70d0f89791ull, 0xc76c51a30654be30ull,
    0xd192e819d6ef5218ull, 0xd69906245565a910ull,
    0xf40e35855771202aull, 0x106aa07032bbd1b8ull,
    0x19a4c116b8d2d0c8ull, 0x1e376c085141ab53ull,
    0x2748774cdf8eeb99ull, 0x34b0bcb5e19b48a8ull,
    0x391c0cb3c5c95a63ull, 0x4ed8aa4ae3418acbull,
    0x5b9cca4f7763e373ull, 0x682e6ff3d6b2b8a3ull,
    0x748f82ee5defb2fcull, 0x78a5636f43172f60ull,
    0x84c87814a1f0ab72ull, 0x8cc702081a6439ecull,
    0x90befffa23631e28ull, 0xa4506cebde82bde9ull,
    0xbef9a3f7b2c67915ull, 0xc67178f2e372532bull,
    0xca273eceea26619cull, 0xd186b8c721c0c207ull,
    0xeada7dd6cde0eb1eull, 0xf57d4f7fee6ed178ull,
    0x06f067aa72176fbaull, 0x0a637dc5a2c898a6ull,
    0x113f9804bef90daeull, 0x1b710b35131c471bull,
    0x28db77f523047d84ull, 0x32caab7b40c72493ull,
    0x3c9ebe0a15c9bebcull, 0x431d67c49c100d4cull,
    0x4cc5d4becb3e42b6ull, 0x597f299cfc657e2aull,
    0x5fcb6fab3ad6faecull, 0x6c44198c4a475817ull,
};

inline uint64_t rotr(uint64_t x, unsigned n) {
  return (x >> n) | (x << (64 - n));
}

inline uint64_t load64(const unsigned char* p) {
  uint64_t x = 0;
  for (int i = 0; i < 8; ++i) x = (x << 8) | p[i];
  return x;
}

inline void store64(uint64_t x, unsigned char* p) {
  for (int i = 7; i >= 0; --i) {
    p[i] = static_cast<unsigned char>(x);
    x >>= 8;
  }
}

}  // namespace

SHA512::SHA512() {
  SHA512::init();
}

void SHA512::init() {
  static const uint64_t iv[8] = {
      0x6a09e667f3bcc908ull, 0xbb67ae8584caa73bull,
      0x3c6ef372fe94f82bull, 0xa54ff53a5f1d36f1ull,
      0x510e527fade682d1ull, 0x9b05688c2b3e6c1full,
      0x1f83d9abfb41bd6bull, 0x5be0cd19137e2179ull,
  };
  std::memcpy(m_h, iv, sizeof(m_h));
  m_len = 0;
  m_tot_len = 0;
}

void SHA512::transform(const unsigned char* message, uint64_t blockCount) {
  uint64_t w[80];
  for (uint64_t b = 0; b < blockCount; ++b) {
    const unsigned char* block = message + b * SHA384_512_BLOCK_SIZE;
    for (int j = 0; j < 16; ++j) w[j] = load64(block + 8 * j);
    for (int j = 16; j < 80; ++j) {
      const uint64_t s0 = rotr(w[j - 15], 1) ^ rotr(w[j - 15], 8) ^ (w[j - 15] >> 7);
      const uint64_t s1 = rotr(w[j - 2], 19) ^ rotr(w[j - 2], 61) ^ (w[j - 2] >> 6);
      w[j] = w[j - 16] + s0 + w[j - 7] + s1;
    }
    uint64_t a = m_h[0], bb = m_h[1], c = m_h[2], d = m_h[3];
    uint64_t e = m_h[4], f = m_h[5], g = m_h[6], h = m_h[7];
    for (int j = 0; j < 80; ++j) {
      const uint64_t t1 =
          h + (rotr(e, 14) ^ rotr(e, 18) ^ rotr(e, 41)) + ((e & f) ^ (~e & g)) + sha512_k[j] + w[j];
      const uint64_t t2 = (rotr(a, 28) ^ rotr(a, 34) ^ rotr(a, 39)) + ((a & bb) ^ (a & c) ^ (bb & c));
      h = g;
      g = f;
      f = e;
      e = d + t1;
      d = c;
      c = bb;
      bb = a;
      a = t1 + t2;
    }
    m_h[0] += a;
    m_h[1] += bb;
    m_h[2] += c;
    m_h[3] += d;
    m_h[4] += e;
    m_h[5] += f;
    m_h[6] += g;
    m_h[7] += h;
  }
}

void SHA512::update(const unsigned char* message, uint32_t len) {
  if (!message || len == 0) return;
  const uint32_t room = SHA384_512_BLOCK_SIZE - m_len;
  const uint32_t first = len < room ? len : room;
  std::memcpy(&m_block[m_len], message, first);
  if (m_len + len < SHA384_512_BLOCK_SIZE) {
    m_len += len;
    return;
  }
  const uint32_t rest = len - first;
  const uint32_t blocks = rest / SHA384_512_BLOCK_SIZE;
  const unsigned char* tail = message + first;
  transform(m_block, 1);
  transform(tail, blocks);
  m_len = rest % SHA384_512_BLOCK_SIZE;
  std::memcpy(m_block, tail + uint64_t(blocks) * SHA384_512_BLOCK_SIZE, m_len);
  m_tot_len += (uint64_t(blocks) + 1) * SHA384_512_BLOCK_SIZE;
}

void SHA512::finish(unsigned char* digest, unsigned words) {
  // The 0x80 byte and the 16-byte length need a second block when more than 111 bytes wait.
  const uint32_t blocks = m_len > SHA384_512_BLOCK_SIZE - 17 ? 2 : 1;
  const uint32_t padded = blocks * SHA384_512_BLOCK_SIZE;
  std::memset(m_block + m_len, 0, padded - m_len);
  m_block[m_len] = 0x80;
  // The 128-bit length in bits of a byte count held in 64 bits.
  const uint64_t bytes = m_tot_len + m_len;
  store64(bytes >> 61, m_block + padded - 16);
  store64(bytes << 3, m_block + padded - 8);
  transform(m_block, blocks);
  for (unsigned i = 0; i < words; ++i) store64(m_h[i], digest + 8 * i);
}

void SHA512::final(unsigned char* digest) {
  finish(digest, 8);
}
