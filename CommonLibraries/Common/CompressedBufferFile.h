#ifndef COMPRESSEDBUFFERFILE_H_INCLUDED
#define COMPRESSEDBUFFERFILE_H_INCLUDED

// One buffer stored as its uncompressed length (4 bytes, signed, little-endian) followed by a
// zlib stream (RFC 1950) of exactly that many bytes. Terrain tiles are kept in this form.

#include <iosfwd>
#include <string>

// Writes the buffer to the stream at its current position. Returns 0 on success, zlib's error
// code when the compressor fails, Z_ERRNO when the stream reports a write error and
// Z_STREAM_ERROR for a negative size or a null buffer with a non-zero size.
int compressBufferToFile(std::ostream& out, const void* data, int size);

// Writes the buffer as the whole file at `path`, through a temporary file in the same folder
// that is flushed to the disk and then renamed over `path`: a crash never leaves half a file.
// Returns the same codes as the stream form; on failure `path` is left as it was.
int compressBufferToFile(const std::string& path, const void* data, int size);

// Reads one buffer from the stream's current position. `size` receives the length stored in the
// file whenever 4 bytes could be read (0 otherwise). Returns null when:
//   - the length is 0 or less, or above `maxLength`;
//   - the stream is damaged, ends before `size` bytes were produced, or holds more than `size`.
// A stream that stops at a full-flush point without its final block is accepted when it has
// produced all `size` bytes. `data` is a buffer of at least `maxLength` bytes to fill, or null to
// have one allocated (the caller then releases it with delete[]). After a complete stream the
// stream is put back to the byte after it where it can seek, so records can follow each other.
unsigned char* compressedFileToBuffer(std::istream& in, int& size, unsigned char* data, int maxLength);

// The same for the whole file at `path`; a file that cannot be opened returns null with size 0.
unsigned char* compressedFileToBuffer(const std::string& path, int& size, unsigned char* data,
                                      int maxLength);

#endif
