#ifndef SHA2ENGINE_H_INCLUDED
#define SHA2ENGINE_H_INCLUDED

#include "SHA2.h"

#include <cstdint>

// What the SHA-2 variants of one word size share: the block buffer, the counters, the
// compression function and the padding. Word is uint32_t (SHA-224, SHA-256: 64-byte
// blocks) or uint64_t (SHA-384, SHA-512: 128-byte blocks); a variant adds its initial
// values and its digest length.
template <class Word>
class SHA2Engine : public SHA2 {
public:
  // Sixteen words.
  static constexpr uint32_t BLOCK_SIZE = 16 * sizeof(Word);

  void update(const unsigned char* message, uint32_t len) override;

protected:
  // Loads the variant's initial hash values and sets both counters to 0.
  void reset(const Word (&initialValues)[8]);
  void transform(const unsigned char* message, uint64_t blockCount);
  // Pads the waiting bytes, compresses them and writes the first `words` hash words.
  void finish(unsigned char* digest, unsigned words);

  uint64_t m_tot_len;  // bytes already compressed
  uint32_t m_len;      // bytes waiting in m_block
  unsigned char m_block[2 * BLOCK_SIZE];
  Word m_h[8];
};

// Both engines are compiled once, in SHA2Engine.cpp.
extern template class SHA2Engine<uint32_t>;
extern template class SHA2Engine<uint64_t>;

#endif
