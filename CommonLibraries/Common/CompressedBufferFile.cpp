/*
 * Packs one memory buffer into a stream or file and unpacks it again. Both writers go through
 * compressToSink, which hands the length and then the deflated blocks to a callback, so one loop
 * serves a plain stream and an atomically replaced file. Both readers end in the stream form, the
 * path form by loading the file into memory first. The stored length is treated as a claim: it
 * bounds the output, and a result is returned only when exactly that many bytes came out.
 */
#include "CompressedBufferFile.h"

#include "FileUtils.h"

#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <functional>
#include <istream>
#include <memory>
#include <new>
#include <ostream>
#include <vector>

namespace {

constexpr size_t kChunk = 262144;

using Sink = std::function<bool(const unsigned char*, size_t)>;

// Shifts rather than a memory copy fix the byte order whatever the host uses: 300 is stored as 2C
// 01 00 00.
void putLength(unsigned char out[4], int32_t value) {
  const uint32_t v = uint32_t(value);
  out[0] = uint8_t(v);
  out[1] = uint8_t(v >> 8);
  out[2] = uint8_t(v >> 16);
  out[3] = uint8_t(v >> 24);
}

int32_t getLength(const unsigned char in[4]) {
  const uint32_t v = uint32_t(in[0]) | uint32_t(in[1]) << 8 | uint32_t(in[2]) << 16 | uint32_t(in[3]) << 24;
  int32_t result;
  // Copying the bits keeps the sign: FF FF FF FF gives -1, which the reader then refuses.
  std::memcpy(&result, &v, sizeof(result));
  return result;
}

int compressToSink(const void* data, int size, const Sink& sink) {
  if (size < 0 || (size > 0 && data == nullptr)) {
    return Z_STREAM_ERROR;
  }
  unsigned char header[4];
  putLength(header, size);
  // The length goes out before any compression, so a later failure leaves a partial record behind
  // on a plain stream.
  if (!sink(header, sizeof(header))) {
    return Z_ERRNO;
  }

  z_stream strm;
  std::memset(&strm, 0, sizeof(strm));
  int ret = deflateInit(&strm, 9);
  if (ret != Z_OK) {
    return ret;
  }
  std::vector<unsigned char> out(kChunk);
  // zlib wants a valid input pointer even for an empty buffer.
  static const unsigned char none = 0;
  strm.next_in = size > 0 ? const_cast<Bytef*>(static_cast<const Bytef*>(data)) : const_cast<Bytef*>(&none);
  strm.avail_in = uInt(size);
  // All input is supplied at once, hence Z_FINISH from the first call. deflate returns Z_OK while
  // it still has output to deliver, so each pass offers an emptied block until Z_STREAM_END.
  do {
    strm.next_out = out.data();
    strm.avail_out = uInt(out.size());
    ret = deflate(&strm, Z_FINISH);
    if (ret == Z_STREAM_ERROR) {
      deflateEnd(&strm);
      return ret;
    }
    const size_t produced = out.size() - strm.avail_out;
    if (produced > 0 && !sink(out.data(), produced)) {
      deflateEnd(&strm);
      return Z_ERRNO;
    }
  } while (ret != Z_STREAM_END);
  deflateEnd(&strm);
  return Z_OK;
}

}  // namespace

int compressBufferToFile(std::ostream& out, const void* data, int size) {
  return compressToSink(data, size, [&out](const unsigned char* p, size_t n) {
    out.write(reinterpret_cast<const char*>(p), std::streamsize(n));
    return bool(out);
  });
}

int compressBufferToFile(const std::string& path, const void* data, int size) {
  AtomicFileWriter file;
  if (!file.open(path)) return Z_ERRNO;
  const int ret = compressToSink(
      data, size, [&file](const unsigned char* p, size_t n) { return file.write(p, n); });
  if (ret != Z_OK) return ret;
  // The order matters: commit is reached only when finish has succeeded, so an incomplete file
  // never replaces the old one.
  return file.finish() && file.commit() ? Z_OK : Z_ERRNO;
}

unsigned char* compressedFileToBuffer(std::istream& in, int& size, unsigned char* data, int maxLength) {
  size = 0;
  unsigned char header[4];
  in.read(reinterpret_cast<char*>(header), sizeof(header));
  if (in.gcount() != std::streamsize(sizeof(header))) {
    return nullptr;
  }
  size = getLength(header);
  // Checked before allocating, so a damaged length cannot ask for more than maxLength, nor exceed
  // a caller's buffer of that size.
  if (size <= 0 || size > maxLength) {
    return nullptr;
  }

  // Holds only memory allocated here, so every early return frees it while a caller's own buffer
  // is left alone.
  std::unique_ptr<unsigned char[]> owned;
  unsigned char* buffer = data;
  if (buffer == nullptr) {
    owned.reset(new (std::nothrow) unsigned char[size_t(size)]);
    if (!owned) return nullptr;
    buffer = owned.get();
  }

  z_stream strm;
  std::memset(&strm, 0, sizeof(strm));
  if (inflateInit(&strm) != Z_OK) {
    return nullptr;
  }
  strm.next_out = buffer;
  // With the output limited to the claimed size, inflate cannot write past the buffer however much
  // the stream holds.
  strm.avail_out = uInt(size);

  std::vector<unsigned char> block(kChunk);
  // The last four bytes taken from the input: a stream that ends without its final block must
  // end on the empty stored block (00 00 FF FF) that a full flush writes.
  unsigned char tail[4] = {1, 1, 1, 1};
  bool complete = false;
  bool failed = false;
  while (!complete && !failed) {
    in.read(reinterpret_cast<char*>(block.data()), std::streamsize(block.size()));
    const size_t got = size_t(in.gcount());
    if (got == 0) {
      break;
    }
    strm.next_in = block.data();
    strm.avail_in = uInt(got);
    while (strm.avail_in > 0) {
      const int ret = inflate(&strm, Z_NO_FLUSH);
      if (ret == Z_STREAM_END) {
        complete = true;
        break;
      }
      if (ret == Z_BUF_ERROR && strm.avail_out == 0) {
        // The stream holds more bytes than its length field says.
        failed = true;
        break;
      }
      if (ret != Z_OK) {
        failed = true;
        break;
      }
    }
    if (!complete && !failed) {
      if (got >= 4) {
        std::memcpy(tail, block.data() + got - 4, 4);
      } else {
        // A short read keeps the newest older bytes: with got = 1, a tail of a b c d and a new
        // byte e become b c d e. The ranges overlap, hence memmove.
        std::memmove(tail, tail + got, 4 - got);
        std::memcpy(tail + 4 - got, block.data(), got);
      }
    }
  }

  const bool full = strm.total_out == uLong(size);
  static const unsigned char syncMarker[4] = {0x00, 0x00, 0xFF, 0xFF};
  bool ok = false;
  if (complete) {
    ok = full;
    if (ok && strm.avail_in > 0) {
      // Blocks are read without regard to where the record ends, so up to a block less one byte
      // may belong to what follows; with 300 bytes unused, the position moves back by 300. A short
      // last read has set failbit, which would make seekg fail unless cleared first.
      in.clear();
      in.seekg(-std::streamoff(strm.avail_in), std::ios::cur);
      // Where the stream cannot seek, the buffer is still returned; only the end-of-file state
      // remains set.
      if (!in) in.clear(std::ios::eofbit);
    }
  } else if (!failed) {
    ok = full && std::memcmp(tail, syncMarker, 4) == 0;
  }
  inflateEnd(&strm);
  if (!ok) {
    return nullptr;
  }
  owned.release();
  return buffer;
}

unsigned char* compressedFileToBuffer(const std::string& path, int& size, unsigned char* data,
                                      int maxLength) {
  size = 0;
  // Must precede the cast below, which would turn a negative limit into a huge cap.
  if (maxLength <= 0) return nullptr;
  // The longest file a buffer of maxLength bytes can give: header, deflate's bound, tail.
  const size_t cap = size_t(compressBound(uLong(maxLength))) + 64;
  std::string bytes;
  if (!readWholeFileCapped(path, bytes, cap)) return nullptr;
  std::istringstream in(std::move(bytes));
  return compressedFileToBuffer(in, size, data, maxLength);
}
