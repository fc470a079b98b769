/*
 * Checks four SHA-2 variants against known digests, both through the one-call helpers and through
 * the init, update, final sequence of the hash objects. Response files are parsed into pairs of
 * message and digest, and each message is hashed whole and then again in pieces of every size in
 * one shared list. Digests are compared as lowercase hex text, so an expected value with capitals
 * would fail. The last test streams one long message through two objects side by side.
 */
#include "SHA2.h"
#include "SHA224.h"
#include "SHA256.h"
#include "SHA384.h"
#include "SHA512.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// The message holds raw bytes, zero bytes included; the digest stays as the hex text read from the
// file.
struct Vector {
  std::string message;
  std::string digest;
};

// Takes two digits per byte, so "6162" gives "ab"; an odd last digit is dropped.
std::string fromHex(const std::string& hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(char(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

std::string toHex(const unsigned char* bytes, size_t n) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    // The high four bits go first, so 0xba is written as "ba". The bytes are unsigned, which keeps
    // both indexes within 0 to 15.
    out.push_back(digits[bytes[i] >> 4]);
    out.push_back(digits[bytes[i] & 15]);
  }
  return out;
}

// Reads a CAVP response file: "Len = <bits>", "Msg = <hex>", "MD = <hex>" blocks.
std::vector<Vector> readCavp(const std::string& name) {
  std::ifstream in(std::string(VELTRIN_FIXTURES_DIR) + "/sha2/" + name);
  std::vector<Vector> out;
  std::string line;
  long bits = -1;
  std::string msg;
  // A file that cannot be opened yields no lines and so an empty list; the caller's count check
  // turns that into a failure.
  while (std::getline(in, line)) {
    // With CRLF line ends the '\r' would otherwise stay on the digest and make every comparison
    // fail.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("Len = ", 0) == 0) bits = std::stol(line.substr(6));
    // Len has to come before Msg, because it cuts the decoded bytes. An empty message written as
    // "Len = 0" and "Msg = 00" decodes to one zero byte, and the cut to 0 / 8 = 0 bytes removes
    // it.
    if (line.rfind("Msg = ", 0) == 0) msg = fromHex(line.substr(6)).substr(0, size_t(bits / 8));
    // MD closes a block, so it must follow the Msg it belongs to.
    if (line.rfind("MD = ", 0) == 0) out.push_back({msg, line.substr(5)});
  }
  return out;
}

// Feeds the message in pieces of `piece` bytes through a fresh object of the variant.
template <class Hash>
std::string digestInPieces(const std::string& message, size_t piece) {
  Hash hash;
  hash.init();
  const auto* p = reinterpret_cast<const unsigned char*>(message.data());
  // An empty message skips the loop, so final follows init directly. A piece size of 0 would never
  // end.
  for (size_t at = 0; at < message.size(); at += piece) {
    // The last piece is whatever remains: 130 bytes in pieces of 64 go in as 64, 64 and 2.
    const size_t n = std::min(piece, message.size() - at);
    hash.update(p + at, uint32_t(n));
  }
  unsigned char digest[Hash::DIGEST_SIZE];
  hash.final(digest);
  return toHex(digest, Hash::DIGEST_SIZE);
}

// Sizes on both sides of the 64-byte and 128-byte blocks and of the padding limits. With 55 bytes,
// the 0x80 byte and the 8-byte length just fill 64; 56 bytes need a second block. For 128-byte
// blocks the length takes 16 bytes, so the same step lies between 111 and 112.
const size_t kPieces[] = {1, 3, 55, 56, 63, 64, 65, 111, 112, 127, 128, 129, 1000};

}  // namespace

TEST(SHA2, NistVectorsWholeAndInPieces) {
  const struct {
    const char* file;
    size_t expectedCount;
    std::string (*helper)(const std::string&);
    std::string (*pieces)(const std::string&, size_t);
  } files[] = {
      {"SHA256ShortMsg.rsp", 65, sha256, digestInPieces<SHA256>},
      {"SHA256LongMsg.rsp", 6, sha256, digestInPieces<SHA256>},
      {"SHA512ShortMsg.rsp", 129, sha512, digestInPieces<SHA512>},
      {"SHA512LongMsg.rsp", 6, sha512, digestInPieces<SHA512>},
  };
  for (const auto& f : files) {
    const auto vectors = readCavp(f.file);
    // Without the exact count, a missing or shortened file would let the loop below pass with
    // little or nothing checked.
    ASSERT_EQ(vectors.size(), f.expectedCount) << f.file;
    for (const auto& v : vectors) {
      ASSERT_EQ(f.helper(v.message), v.digest) << f.file << " length " << v.message.size();
      for (size_t piece : kPieces)
        ASSERT_EQ(f.pieces(v.message, piece), v.digest) << f.file << " length " << v.message.size()
                                                         << " piece " << piece;
    }
  }
}

TEST(SHA2, StandardExamplesOfAllFourVariants) {
  // 56 bytes, one too many for the padding to fit in a single 64-byte block; the 112 bytes of the
  // next string do the same for 128-byte blocks.
  const std::string two = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
  const std::string four =
      "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu";
  // A million bytes are exactly 15625 blocks of 64, so padding gets a block of its own; with
  // 128-byte blocks 64 bytes are left over.
  const std::string million(1000000, 'a');
  const struct {
    std::string (*helper)(const std::string&);
    const std::string* message;
    const char* digest;
  } table[] = {
      {sha224, nullptr, "d14a028c2a3a2bc9476102bb288234c415a2b01f828ea62ac5b3e42f"},
      {sha224, &two, "75388b16512776cc5dba5da1fd890150b0c6455cb4f58b1952522525"},
      {sha224, &million, "20794655980c91d8bbb4c1ea97618a4bf03f42581948b2ee4ee7ad67"},
      {sha256, nullptr, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {sha256, &two, "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {sha384, nullptr,
       "38b060a751ac96384cd9327eb1b1e36a21fdb71114be07434c0cc7bf63f6e1da274edebfe76f65fbd51ad2f14898b95b"},
      {sha384, &four,
       "09330c33f71147e83d192fc782cd1b4753111b173b3b05d22fa08086e3b0f712fcc7c71a557e2db966c3e9fa91746039"},
      {sha384, &million,
       "9d0e1809716474cb086e834e310a4a1ced149e9c00f248527972cec5704c2a5b07b8b3dc38ecc4ebae97ddd87f3d8985"},
      {sha512, &four,
       "8e959b75dae313da8cf4f72814fc143f8f7779c6eb9f7fa17299aeadb6889018501d289e4900f7e4331b99dec4b5433ac7d329eeb6dd26545e96e55b874be909"},
  };
  for (const auto& row : table) {
    // A null pointer in the table stands for the empty message.
    const std::string message = row.message ? *row.message : std::string();
    EXPECT_EQ(row.helper(message), row.digest) << message.size();
  }
  EXPECT_EQ(sha224("abc"), "23097d223405d8228642a477bda255b32aadbce4bda0b3f7e36c9da7");
  EXPECT_EQ(sha256("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(sha384("abc"),
            "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca134c825a7");
  EXPECT_EQ(sha512("abc"),
            "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f");
}

TEST(SHA2, TruncatedVariantsAgreeInPiecesAndOneObjectHashesInTurn) {
  std::string message;
  // Only the low 8 bits are kept, and since 37 is odd the first 256 bytes take every value once.
  for (int i = 0; i < 300; ++i) message.push_back(char(i * 37));  // zero and 0xff bytes inside
  for (size_t piece : kPieces) {
    // These two variants have no response file here, so the pieces are compared with the helper,
    // whose own results the fixed digests above pin down.
    EXPECT_EQ(digestInPieces<SHA224>(message, piece), sha224(message)) << piece;
    EXPECT_EQ(digestInPieces<SHA384>(message, piece), sha384(message)) << piece;
  }
  // Through the base interface, and reused after init.
  std::unique_ptr<SHA2> hash(new SHA384);
  unsigned char digest[SHA384::DIGEST_SIZE];
  // The second round matches only if init clears what final left behind.
  for (int round = 0; round < 2; ++round) {
    hash->init();
    hash->update(reinterpret_cast<const unsigned char*>("abc"), 3);
    // An empty update must leave the digest unchanged, even with a null pointer.
    hash->update(nullptr, 0);
    hash->final(digest);
    EXPECT_EQ(toHex(digest, sizeof(digest)), sha384("abc"));
  }
}

// Past 2^32 bits the length field needs more than a 32-bit counter.
TEST(SHA2, MessagesLongerThan512MiBKeepTheirLength) {
  std::vector<unsigned char> buf(1u << 20);
  // i * 7 alone repeats every 256 bytes; the shifted term changes the pattern every 2048 bytes.
  for (size_t i = 0; i < buf.size(); ++i) buf[i] = static_cast<unsigned char>(i * 7 + (i >> 11));
  SHA256 h256;
  SHA512 h512;
  h256.init();
  h512.init();
  for (int i = 0; i < 512; ++i) {
    h256.update(buf.data(), uint32_t(buf.size()));
    h512.update(buf.data(), uint32_t(buf.size()));
  }
  // The loop fed 512 x 2^20 bytes, exactly 2^32 bits. These 5 bytes make it 2^32 + 40, which a
  // 32-bit counter would record as 40.
  h256.update(reinterpret_cast<const unsigned char*>("tail!"), 5);
  h512.update(reinterpret_cast<const unsigned char*>("tail!"), 5);
  unsigned char d256[SHA256::DIGEST_SIZE];
  unsigned char d512[SHA512::DIGEST_SIZE];
  h256.final(d256);
  h512.final(d512);
  EXPECT_EQ(toHex(d256, sizeof(d256)), "7e0ab0b8a9f97d92dd4fd35f151bc39277c8df98d3d8ef0553055146edff1a67");
  EXPECT_EQ(toHex(d512, sizeof(d512)),
            "fb225dfd69ae9921aec279b39420404fdb9864b7b66f027c245790cbe5b3cf90fbf4eae64d2926c324d8349703bd375b"
            "af7787675183f54b1092ab389a848fea");
}
