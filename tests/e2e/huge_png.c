/* Writes a valid 8-bit grey PNG of any size, all black, to stdout: huge_png <width> <height>.
 * Its rows deflate to almost nothing, so a 30000 x 30000 image (900 MB of pixels) takes under
 * 1 MB on disk: the e2e tests' image that claims far more memory than a reader may give it. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <zlib.h>

static void put32(unsigned char* at, uint32_t v) {
  at[0] = (unsigned char)(v >> 24);
  at[1] = (unsigned char)(v >> 16);
  at[2] = (unsigned char)(v >> 8);
  at[3] = (unsigned char)v;
}

static void chunk(const char* type, const unsigned char* data, uint32_t length) {
  unsigned char head[8], tail[4];
  put32(head, length);
  memcpy(head + 4, type, 4);
  uLong crc = crc32(0L, (const Bytef*)type, 4);
  if (length) crc = crc32(crc, data, length);
  put32(tail, (uint32_t)crc);
  fwrite(head, 1, 8, stdout);
  if (length) fwrite(data, 1, length, stdout);
  fwrite(tail, 1, 4, stdout);
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: huge_png <width> <height> > image.png\n");
    return 2;
  }
  const uint32_t width = (uint32_t)strtoul(argv[1], NULL, 10);
  const uint32_t height = (uint32_t)strtoul(argv[2], NULL, 10);
  if (width == 0 || height == 0 || width > 100000 || height > 100000) return 2;
  fwrite("\x89PNG\r\n\x1a\n", 1, 8, stdout);
  unsigned char ihdr[13] = {0};
  put32(ihdr, width);
  put32(ihdr + 4, height);
  ihdr[8] = 8; /* bit depth; colour type 0 (grey), no interlace */
  chunk("IHDR", ihdr, 13);

  /* Each row: filter byte 0 and width zero bytes. */
  unsigned char* row = calloc(1, (size_t)width + 1);
  unsigned char* out = malloc(1 << 20);
  if (!row || !out) return 1;
  z_stream z;
  memset(&z, 0, sizeof z);
  if (deflateInit(&z, 9) != Z_OK) return 1;
  for (uint32_t y = 0; y <= height; ++y) {
    const int last = y == height;
    z.next_in = row;
    z.avail_in = last ? 0 : width + 1;
    do {
      z.next_out = out;
      z.avail_out = 1 << 20;
      deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
      const uint32_t produced = (uint32_t)((1 << 20) - z.avail_out);
      if (produced) chunk("IDAT", out, produced);
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  chunk("IEND", NULL, 0);
  free(row);
  free(out);
  return fflush(stdout) == 0 ? 0 : 1;
}
