/*
 * Tests a file format made of a four-byte little-endian length followed by a zlib stream of that
 * many bytes once unpacked. Writer and reader are checked against each other and against zlib
 * itself, so an error shared by both would still show. The reader either allocates an array that
 * the caller must free or fills a buffer it is given, and returns null on failure. Damaged, cut
 * and oversized input, records placed back to back, and the replacing of files on disk are covered
 * too.
 */
#include "CompressedBufferFile.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <streambuf>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

std::string lengthField(int32_t n) {
  // The unsigned copy gives negative lengths a defined byte pattern: -1 becomes FF FF FF FF, while
  // 100 becomes 64 00 00 00.
  const uint32_t v = uint32_t(n);
  return std::string{char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char((v >> 24) & 0xFF)};
}

// A zlib stream made by zlib itself, independent of the writer under test.
std::string zlibCompress(const Bytes& data) {
  // The bound is the worst case for a one-call compression. compress2 then overwrites len with the
  // real size, to which the string is cut.
  uLongf len = compressBound(uLong(data.size()));
  std::string out(len, '\0');
  EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(&out[0]), &len, data.data(), uLong(data.size()), 9), Z_OK);
  out.resize(len);
  return out;
}

// A zlib stream of `data` that ends at a full-flush point, without its final block and check value.
std::string zlibFullFlushOnly(const Bytes& data) {
  // Zeroing the struct leaves the allocator pointers null, which deflateInit requires for its
  // default allocator.
  z_stream s{};
  EXPECT_EQ(deflateInit(&s, 9), Z_OK);
  std::string out(compressBound(uLong(data.size())) + 64, '\0');
  s.next_in = const_cast<Bytef*>(data.data());
  s.avail_in = uInt(data.size());
  s.next_out = reinterpret_cast<Bytef*>(&out[0]);
  s.avail_out = uInt(out.size());
  // A full flush writes out the pending data and ends on a byte boundary, but leaves the stream
  // open. deflateEnd then reports an unfinished stream, so its result is not checked.
  EXPECT_EQ(deflate(&s, Z_FULL_FLUSH), Z_OK);
  out.resize(out.size() - s.avail_out);
  deflateEnd(&s);
  return out;
}

Bytes zlibUncompress(const std::string& stream, size_t expected) {
  Bytes out(expected);
  uLongf len = uLongf(expected);
  // A stream holding more than the expected size fails here; one holding less shortens the result,
  // which the caller's comparison reveals.
  EXPECT_EQ(uncompress(out.data(), &len, reinterpret_cast<const Bytef*>(stream.data()), uLong(stream.size())), Z_OK);
  out.resize(len);
  return out;
}

Bytes randomBytes(size_t n, unsigned seed) {
  // A fixed seed makes mt19937 yield the same bytes on each run, so a failure can be repeated.
  std::mt19937 rng(seed);
  Bytes b(n);
  for (auto& c : b) c = static_cast<unsigned char>(rng());
  return b;
}

Bytes textBytes(size_t n) {
  Bytes b(n);
  // The phrase has 21 characters, so the index wraps before its terminating zero.
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<unsigned char>("Veltrin terrain tile "[i % 21]);
  return b;
}

std::string writeToString(const Bytes& data) {
  std::ostringstream out;
  EXPECT_EQ(compressBufferToFile(out, data.data(), int(data.size())), 0);
  return out.str();
}

// Reads through the stream interface; an empty result means null was returned.
struct ReadResult {
  std::unique_ptr<unsigned char[]> buffer;
  // An unlikely start value shows whether the reader set the size itself, even when it fails.
  int size = -12345;
};

ReadResult readFrom(const std::string& file, int maxLength) {
  std::istringstream in(file);
  ReadResult r;
  // With no buffer passed, the reader allocates one with new[], which the array form of unique_ptr
  // releases.
  r.buffer.reset(compressedFileToBuffer(in, r.size, nullptr, maxLength));
  return r;
}

// A stream buffer that refuses every write, like a full disk.
class FailingBuf : public std::streambuf {
 protected:
  // Single characters arrive here and blocks in xsputn, so both must refuse for a write to fail
  // either way.
  int_type overflow(int_type) override { return traits_type::eof(); }
  std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

}  // namespace

TEST(CompressedBufferFile, RoundTripsAndInteroperatesWithZlib) {
  struct Case {
    const char* name;
    Bytes data;
  };
  const Case cases[] = {
      {"one byte", Bytes{42}},
      {"100 bytes of text", textBytes(100)},
      {"2884802 zeros", Bytes(2884802, 0)},
      // Random bytes do not compress: the stream spans several 256 KiB work buffers.
      {"600000 random bytes", randomBytes(600000, 7)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = writeToString(c.data);
    ASSERT_GT(file.size(), 4u);
    EXPECT_EQ(file.substr(0, 4), lengthField(int32_t(c.data.size())));
    // Any zlib reader accepts the stream after the length field.
    EXPECT_EQ(zlibUncompress(file.substr(4), c.data.size()), c.data);

    // The limit equals the data size, which shows that a length exactly at the limit is accepted.
    ReadResult ours = readFrom(file, int(c.data.size()));
    ASSERT_NE(ours.buffer, nullptr);
    EXPECT_EQ(ours.size, int(c.data.size()));
    EXPECT_EQ(Bytes(ours.buffer.get(), ours.buffer.get() + ours.size), c.data);

    // A file written by plain zlib reads the same.
    ReadResult theirs = readFrom(lengthField(int32_t(c.data.size())) + zlibCompress(c.data), int(c.data.size()));
    ASSERT_NE(theirs.buffer, nullptr);
    EXPECT_EQ(Bytes(theirs.buffer.get(), theirs.buffer.get() + theirs.size), c.data);
  }
}

TEST(CompressedBufferFile, LengthFieldOutsideLimitsIsRefusedAndReported) {
  const Bytes data = textBytes(100);
  const std::string stream = zlibCompress(data);
  struct Case {
    int32_t length;
    int maxLength;
  };
  const Case cases[] = {{0, 1000}, {-1, 1000}, {INT32_MIN, 1000}, {101, 100}, {INT32_MAX, 1 << 20}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    ReadResult r = readFrom(lengthField(c.length) + stream, c.maxLength);
    EXPECT_EQ(r.buffer, nullptr);
    // A refused length is still handed back, so the caller can report it: 101 against a limit of
    // 100 gives null and a size of 101.
    EXPECT_EQ(r.size, c.length);
  }
  // Fewer than four bytes: nothing to report.
  ReadResult shortHeader = readFrom(std::string("\x64\x00", 2), 1000);
  EXPECT_EQ(shortHeader.buffer, nullptr);
  EXPECT_EQ(shortHeader.size, 0);
}

TEST(CompressedBufferFile, CutShortDamagedOrOverlongStreamsFail) {
  const Bytes data = randomBytes(300000, 3);
  const std::string file = writeToString(data);
  const int n = int(data.size());

  std::string damaged = file;
  // The flipped byte lies far behind the length field, inside the compressed data.
  damaged[damaged.size() / 2] ^= 0x55;
  std::string badCheck = file;
  // A zlib stream ends with a four-byte checksum of the unpacked data, so this changes the
  // checksum and leaves the data intact.
  badCheck.back() ^= 0x01;

  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"length only", file.substr(0, 4)},
      {"cut in the middle", file.substr(0, file.size() / 2)},
      {"check value missing", file.substr(0, file.size() - 4)},
      {"last byte missing", file.substr(0, file.size() - 1)},
      {"damaged data", damaged},
      {"wrong check value", badCheck},
      {"length says less than the stream holds", lengthField(n - 1) + file.substr(4)},
      {"length says more than the stream holds", lengthField(n + 1) + file.substr(4)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The limit is n + 1 so that the case claiming one byte too many passes the length check and
    // fails on the stream itself.
    ReadResult r = readFrom(c.bytes, n + 1);
    EXPECT_EQ(r.buffer, nullptr);
  }
}

TEST(CompressedBufferFile, FullFlushStreamWithoutFinalBlockIsAcceptedOnlyWhenComplete) {
  const Bytes data = textBytes(5000);
  const std::string stream = zlibFullFlushOnly(data);
  // An empty stored block, 00 00 FF FF, marks the flush point; this confirms that the input really
  // lacks a final block and checksum.
  ASSERT_EQ(stream.substr(stream.size() - 4), std::string("\x00\x00\xff\xff", 4));

  ReadResult whole = readFrom(lengthField(5000) + stream, 5000);
  ASSERT_NE(whole.buffer, nullptr);
  EXPECT_EQ(Bytes(whole.buffer.get(), whole.buffer.get() + 5000), data);

  // The same stream claimed to be longer has been cut short.
  EXPECT_EQ(readFrom(lengthField(5001) + stream, 6000).buffer, nullptr);
}

// The reader must leave the stream right behind its record, even if it read ahead, or the next
// length field would be taken from the wrong place. Reading the trailer proves this for the second
// record.
TEST(CompressedBufferFile, RecordsFollowEachOtherInOneStream) {
  const Bytes a = textBytes(1000);
  const Bytes b = randomBytes(70000, 11);
  std::stringstream io;
  ASSERT_EQ(compressBufferToFile(io, a.data(), int(a.size())), 0);
  ASSERT_EQ(compressBufferToFile(io, b.data(), int(b.size())), 0);
  io << "trailer";

  int size = 0;
  std::unique_ptr<unsigned char[]> first(compressedFileToBuffer(io, size, nullptr, 100000));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Bytes(first.get(), first.get() + size), a);

  // Into a buffer the caller provides.
  Bytes into(100000, 0xEE);
  // Given a buffer, the reader returns that same pointer, so it must not be put into a unique_ptr.
  // The size is that of the record, 70000, not of the buffer.
  ASSERT_EQ(compressedFileToBuffer(io, size, into.data(), int(into.size())), into.data());
  EXPECT_EQ(size, int(b.size()));
  EXPECT_EQ(Bytes(into.begin(), into.begin() + size), b);

  std::string rest;
  io >> rest;
  EXPECT_EQ(rest, "trailer");
}

TEST(CompressedBufferFile, WriteFailuresAreReported) {
  const Bytes data = randomBytes(1000, 5);
  FailingBuf buf;
  std::ostream failing(&buf);
  // Failures of the output give Z_ERRNO, whereas the bad arguments below give Z_STREAM_ERROR.
  EXPECT_EQ(compressBufferToFile(failing, data.data(), int(data.size())), Z_ERRNO);

  std::ostringstream out;
  EXPECT_EQ(compressBufferToFile(out, nullptr, 10), Z_STREAM_ERROR);
  EXPECT_EQ(compressBufferToFile(out, data.data(), -1), Z_STREAM_ERROR);

  EXPECT_EQ(compressBufferToFile(std::string("/nonexistent-veltrin-dir/tile.bin"), data.data(), 10), Z_ERRNO);
}

TEST(CompressedBufferFile, FileIsReplacedWholeThroughATemporaryFile) {
  TempFolder dir;
  const std::string path = dir.path() + "/tile.bin";
  {
    std::ofstream old(path, std::ios::binary);
    // The enclosing braces close this stream, so the old contents are on disk before the file is
    // replaced.
    old << "old contents";
  }
  const Bytes data = randomBytes(400000, 9);
  ASSERT_EQ(compressBufferToFile(path, data.data(), int(data.size())), 0);
  // Besides the contents, the folder is checked: a leftover temporary file would appear as a
  // second entry.
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"tile.bin"});

  int size = 0;
  std::unique_ptr<unsigned char[]> back(compressedFileToBuffer(path, size, nullptr, 1 << 20));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(Bytes(back.get(), back.get() + size), data);

  // A write that fails at the rename (a folder stands at the target) leaves no temporary file.
  const std::string blocked = dir.path() + "/blocked";
  ASSERT_EQ(mkdir(blocked.c_str(), 0700), 0);
  // The folder at the target is not empty, so a file cannot be renamed over it.
  ASSERT_EQ(mkdir((blocked + "/inside").c_str(), 0700), 0);
  EXPECT_EQ(compressBufferToFile(blocked, data.data(), 100), Z_ERRNO);
  // The two entries are tile.bin and the blocked folder.
  EXPECT_EQ(dir.entries().size(), 2u);

  // Starts from a nonzero size to show that a missing file resets it to 0.
  size = 7;
  EXPECT_EQ(compressedFileToBuffer(dir.path() + "/missing.bin", size, nullptr, 100), nullptr);
  EXPECT_EQ(size, 0);
}
