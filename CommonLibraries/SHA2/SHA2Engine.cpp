/*
 * Carries out the SHA-2 computation for both word sizes from one set of templates. The word size
 * selects a Rounds specialization with the round count, constants and sigma functions. A variant
 * calls reset() first; update() then gathers bytes in m_block and sends full blocks to
 * transform(), and finish() pads what is left, compresses it and writes the digest. The hash words
 * and the counters carry the state between these calls, so a new message must begin with reset().
 */
#include "SHA2Engine.h"

#include <cstring>

namespace {

// Round constants: the first 32 bits of the fractional parts of the cube roots of the
// first 64 primes.
constexpr uint32_t sha256_k[64] = {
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

// Round constants: the first 64 bits of the fractional parts of the cube roots of the
// first 80 primes.
constexpr uint64_t sha512_k[80] = {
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

// Rotates right. n must lie between 1 and the word's width less 1, since a shift by the full width
// is undefined. For 32 bits, rotr(1, 2) is 0x40000000.
template <class Word>
inline Word rotr(Word x, unsigned n) {
  return Word((x >> n) | (x << (8 * sizeof(Word) - n)));
}

// Words are stored most significant byte first.
template <class Word>
inline Word load(const unsigned char* p) {
  Word x = 0;
  // The bytes 01 02 03 04 give 0x01020304 whatever the byte order of the machine.
  for (unsigned i = 0; i < sizeof(Word); ++i) x = Word((x << 8) | p[i]);
  return x;
}

// The reverse of load: fills the bytes from the last to the first, taking the lowest eight bits
// each time.
template <class Word>
inline void store(Word x, unsigned char* p) {
  for (unsigned i = sizeof(Word); i-- > 0;) {
    p[i] = static_cast<unsigned char>(x);
    x >>= 8;
  }
}

// The rounds of the compression function for each word size: their number, their
// constants and the standard's four sigma functions.
template <class Word>
struct Rounds;

template <>
struct Rounds<uint32_t> {
  // Also the length of the message schedule in transform(), one word for each round.
  static constexpr int COUNT = 64;
  static constexpr const uint32_t* K = sha256_k;
  static uint32_t bigSigma0(uint32_t x) { return rotr(x, 2) ^ rotr(x, 13) ^ rotr(x, 22); }
  static uint32_t bigSigma1(uint32_t x) { return rotr(x, 6) ^ rotr(x, 11) ^ rotr(x, 25); }
  // The last term of the small sigmas is a plain shift, not a rotation; the big sigmas rotate in
  // all three terms.
  static uint32_t smallSigma0(uint32_t x) { return rotr(x, 7) ^ rotr(x, 18) ^ (x >> 3); }
  static uint32_t smallSigma1(uint32_t x) { return rotr(x, 17) ^ rotr(x, 19) ^ (x >> 10); }
};

template <>
struct Rounds<uint64_t> {
  static constexpr int COUNT = 80;
  static constexpr const uint64_t* K = sha512_k;
  static uint64_t bigSigma0(uint64_t x) { return rotr(x, 28) ^ rotr(x, 34) ^ rotr(x, 39); }
  static uint64_t bigSigma1(uint64_t x) { return rotr(x, 14) ^ rotr(x, 18) ^ rotr(x, 41); }
  static uint64_t smallSigma0(uint64_t x) { return rotr(x, 1) ^ rotr(x, 8) ^ (x >> 7); }
  static uint64_t smallSigma1(uint64_t x) { return rotr(x, 19) ^ rotr(x, 61) ^ (x >> 6); }
};

}  // namespace

template <class Word>
void SHA2Engine<Word>::reset(const Word (&initialValues)[8]) {
  // m_block is not cleared: only its first m_len bytes count, and finish() overwrites the rest
  // before use.
  std::memcpy(m_h, initialValues, sizeof(m_h));
  m_len = 0;
  m_tot_len = 0;
}

// Folds whole blocks into m_h and leaves the counters to the callers. A blockCount of 0 changes
// nothing. Sums wrap at the word size, as the standard requires.
template <class Word>
void SHA2Engine<Word>::transform(const unsigned char* message, uint64_t blockCount) {
  using R = Rounds<Word>;
  Word w[R::COUNT];
  for (uint64_t b = 0; b < blockCount; ++b) {
    const unsigned char* block = message + b * BLOCK_SIZE;
    for (int j = 0; j < 16; ++j) w[j] = load<Word>(block + sizeof(Word) * j);
    // Extends the 16 words of the block to one for each round; w[16], for example, comes from
    // w[0], w[1], w[9] and w[14].
    for (int j = 16; j < R::COUNT; ++j) {
      w[j] = w[j - 16] + R::smallSigma0(w[j - 15]) + w[j - 7] + R::smallSigma1(w[j - 2]);
    }
    Word a = m_h[0], bb = m_h[1], c = m_h[2], d = m_h[3];
    Word e = m_h[4], f = m_h[5], g = m_h[6], h = m_h[7];
    for (int j = 0; j < R::COUNT; ++j) {
      // The term with e, f and g takes the bit of f where e has a 1 and the bit of g where it has
      // a 0. In t2, each bit is the majority of a, bb and c.
      const Word t1 = h + R::bigSigma1(e) + ((e & f) ^ (~e & g)) + R::K[j] + w[j];
      const Word t2 = R::bigSigma0(a) + ((a & bb) ^ (a & c) ^ (bb & c));
      // The words move down from h to a, so each assignment still reads the old value of its
      // neighbour; e must take d before d is replaced.
      h = g;
      g = f;
      f = e;
      e = d + t1;
      d = c;
      c = bb;
      bb = a;
      a = t1 + t2;
    }
    // The working words are added to the previous hash instead of replacing it, which chains each
    // block to the ones before.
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

template <class Word>
void SHA2Engine<Word>::update(const unsigned char* message, uint32_t len) {
  if (!message || len == 0) return;
  // Between calls fewer than BLOCK_SIZE bytes wait, so there is room for at least one more.
  const uint32_t room = BLOCK_SIZE - m_len;
  const uint32_t first = len < room ? len : room;
  std::memcpy(&m_block[m_len], message, first);
  if (m_len + len < BLOCK_SIZE) {
    m_len += len;
    return;
  }
  // With 64-byte blocks, 60 bytes waiting and 200 new ones, 4 fill the buffer and 196 remain: 3
  // blocks straight from the message and 4 bytes kept. The total grows by 4 * 64 = 256.
  const uint32_t rest = len - first;
  const uint32_t blocks = rest / BLOCK_SIZE;
  const unsigned char* tail = message + first;
  transform(m_block, 1);
  transform(tail, blocks);
  m_len = rest % BLOCK_SIZE;
  std::memcpy(m_block, tail + uint64_t(blocks) * BLOCK_SIZE, m_len);
  m_tot_len += (uint64_t(blocks) + 1) * BLOCK_SIZE;
}

template <class Word>
void SHA2Engine<Word>::finish(unsigned char* digest, unsigned words) {
  // The length field is two words, so the 0x80 byte and the length need a second block
  // when more than 55 (64-byte blocks) or 111 (128-byte blocks) bytes wait.
  const uint32_t lengthSize = 2 * sizeof(Word);
  // For "abc" in 64-byte blocks, m_len is 3 and one block is enough: 0x80 at index 3, zeros after
  // it, and the bit count 24 in the last word. With 56 bytes waiting, two blocks are needed, which
  // is why m_block holds two.
  const uint32_t blocks = m_len > BLOCK_SIZE - 1 - lengthSize ? 2 : 1;
  const uint32_t padded = blocks * BLOCK_SIZE;
  std::memset(m_block + m_len, 0, padded - m_len);
  m_block[m_len] = 0x80;
  // The length in bits of a byte count held in 64 bits, as a number of two words.
  const uint64_t bytes = m_tot_len + m_len;
  // Times 8 is a shift by 3, and the upper word receives the bits that shift pushes out of the
  // lower one. With 32-bit words, 2^29 bytes give an upper word of 1 and a lower word of 0.
  store(Word(bytes >> (8 * sizeof(Word) - 3)), m_block + padded - lengthSize);
  store(Word(bytes << 3), m_block + padded - sizeof(Word));
  transform(m_block, blocks);
  // The shorter variants pass fewer words and so cut the digest off after them.
  for (unsigned i = 0; i < words; ++i) store(m_h[i], digest + sizeof(Word) * i);
}

// The member definitions exist only in this file, so another word size would need its own Rounds
// specialization and a line here.
template class SHA2Engine<uint32_t>;
template class SHA2Engine<uint64_t>;
