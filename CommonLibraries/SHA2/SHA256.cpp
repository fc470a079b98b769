#include "SHA256.h"

#include <cstring>

namespace {

// Round constants: the first 32 bits of the fractional parts of the cube roots of the
// first 64 primes.
const uint32_t sha256_k[64] = {
    0x428a2f98u, 0x71374491u, 0xb5c0fbcfu, 0xe9b5dba5u,
    0x3956c25bu, 0x59f111f1u, 0x923f82a4u, 0xab1c5ed5u,
    0xd807aa98u, 0x12835b01u, 0x243185beu, 0x550c7dc3u,
    0x72be5d74u, 0x80deb1feu, 0x9bdc06a7u, 0xc19bf174u,
    0xe49b69c1u, 0xefbe4786u, 0x0fc19dc6u, 0x240ca1ccu,
    0x2de92c6fu, 0x4a7484aau, 0x5cb0a9dcu, 0x76f988dau,
    0x983e5152u, 0xa831c66du, 0xb00327c8u, 0xbf597fc7u,
    0xc6e00bf3u, 0xd5a79147u, 0x06ca6351u, 0x14292967u,
    0x27b70a85u, 0x2e1b2138u, 0x4d2c6dfcu, 0x53380d13u,
    0x650a7354u, 0x766a0abbu, 0x81c2c92eu, 0x92722c85u,
    0xa2bfe8a1u, 0xa81a664bu, 0xc24b8b70u, 0xc76c51a3u,
    0xd192e819u, 0xd6990624u, 0xf40e3585u, 0x106aa070u,
    0x19a4c116u, 0x1e376c08u, 0x2748774cu, 0x34b0bcb5u,
    0x391c0cb3u, 0x4ed8aa4au, 0x5b9cca4fu, 0x682e6ff3u,
    0x748f82eeu, 0x78a5636fu, 0x84c87814u, 0x8cc70208u,
    0x90befffau, 0xa4506cebu, 0xbef9a3f7u, 0xc67178f2u,
};

inline uint32_t rotr(uint32_t x, unsigned n) {
  return (x >> n) | (x << (32 - n));
}

inline uint32_t load32(const unsigned char* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

inline void store32(uint32_t x, unsigned char* p) {
  p[0] = static_cast<unsigned char>(x >> 24);
  p[1] = static_cast<unsigned char>(x >> 16);
  p[2] = static_cast<unsigned char>(x >> 8);
  p[3] = static_cast<unsigned char>(x);
}

}  // namespace

SHA256::SHA256() {
  SHA256::init();
}

void SHA256::init() {
  static const uint32_t iv[8] = {
      0x6a09e667u, 0xbb67ae85u, 0x3c6ef372u, 0xa54ff53au,
      0x510e527fu, 0x9b05688cu, 0x1f83d9abu, 0x5be0cd19u,
  };
  std::memcpy(m_h, iv, sizeof(m_h));
  m_len = 0;
  m_tot_len = 0;
}

void SHA256::transform(const unsigned char* message, uint64_t blockCount) {
  uint32_t w[64];
  for (uint64_t b = 0; b < blockCount; ++b) {
    const unsigned char* block = message + b * SHA224_256_BLOCK_SIZE;
    for (int j = 0; j < 16; ++j) w[j] = load32(block + 4 * j);
    for (int j = 16; j < 64; ++j) {
      const uint32_t s0 = rotr(w[j - 15], 7) ^ rotr(w[j - 15], 18) ^ (w[j - 15] >> 3);
      const uint32_t s1 = rotr(w[j - 2], 17) ^ rotr(w[j - 2], 19) ^ (w[j - 2] >> 10);
      w[j] = w[j - 16] + s0 + w[j - 7] + s1;
    }
    uint32_t a = m_h[0], bb = m_h[1], c = m_h[2], d = m_h[3];
    uint32_t e = m_h[4], f = m_h[5], g = m_h[6], h = m_h[7];
    for (int j = 0; j < 64; ++j) {
      const uint32_t t1 =
          h + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + sha256_k[j] + w[j];
      const uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & bb) ^ (a & c) ^ (bb & c));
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

void SHA256::update(const unsigned char* message, uint32_t len) {
  if (!message || len == 0) return;
  const uint32_t room = SHA224_256_BLOCK_SIZE - m_len;
  const uint32_t first = len < room ? len : room;
  std::memcpy(&m_block[m_len], message, first);
  if (m_len + len < SHA224_256_BLOCK_SIZE) {
    m_len += len;
    return;
  }
  const uint32_t rest = len - first;
  const uint32_t blocks = rest / SHA224_256_BLOCK_SIZE;
  const unsigned char* tail = message + first;
  transform(m_block, 1);
  transform(tail, blocks);
  m_len = rest % SHA224_256_BLOCK_SIZE;
  std::memcpy(m_block, tail + uint64_t(blocks) * SHA224_256_BLOCK_SIZE, m_len);
  m_tot_len += (uint64_t(blocks) + 1) * SHA224_256_BLOCK_SIZE;
}

void SHA256::finish(unsigned char* digest, unsigned words) {
  // The 0x80 byte and the 8-byte length need a second block when more than 55 bytes wait.
  const uint32_t blocks = m_len > SHA224_256_BLOCK_SIZE - 9 ? 2 : 1;
  const uint32_t padded = blocks * SHA224_256_BLOCK_SIZE;
  std::memset(m_block + m_len, 0, padded - m_len);
  m_block[m_len] = 0x80;
  const uint64_t bits = (m_tot_len + m_len) << 3;
  store32(uint32_t(bits >> 32), m_block + padded - 8);
  store32(uint32_t(bits), m_block + padded - 4);
  transform(m_block, blocks);
  for (unsigned i = 0; i < words; ++i) store32(m_h[i], digest + 4 * i);
}

void SHA256::final(unsigned char* digest) {
  finish(digest, 8);
}
