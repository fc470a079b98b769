// Looks at the e2e test's X screen for the scripts, in a few milliseconds where ImageMagick
// took a second of CPU a picture (PNG encoding and a process start per step): a test polls the
// screen many times, and on two cores its polling competed with the program it watched.
//
//   screen_probe grab <area> <out.png>             the area as a PNG
//   screen_probe differs <area> <ref.png>          exit 0 when the area differs from ref in any pixel
//   screen_probe settled <area> <out.png> <limit>  two grabs 0.3 s apart; exit 0 and write the
//                                                  second when fewer than <limit> pixels differ
//   screen_probe pixel <picture> <x> <y>           prints "r g b" (a PNG or a binary PPM)
//
// <area> is WxH+X+Y of the root window. Exit 1 means "no" (same, not settled), 2 an error
// (no display, an unreadable PNG, an area off the screen): callers that poll try again.
// Libraries: X11 png
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// RGB, 3 bytes a pixel, rows top to bottom.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
};

struct Area {
  int width = 0;
  int height = 0;
  int x = 0;
  int y = 0;
};

bool parseArea(const char* text, Area& area) {
  char rest = 0;
  return std::sscanf(text, "%dx%d+%d+%d%c", &area.width, &area.height, &area.x, &area.y, &rest) == 4 &&
         area.width > 0 && area.height > 0 && area.x >= 0 && area.y >= 0 && area.width <= 16384 &&
         area.height <= 16384;
}

int shiftOf(unsigned long mask) {
  int shift = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

int widthOf(unsigned long mask) {
  mask >>= shiftOf(mask);
  int bits = 0;
  while (mask & 1) {
    mask >>= 1;
    ++bits;
  }
  return bits;
}

uint8_t channel(unsigned long pixel, unsigned long mask) {
  const int bits = widthOf(mask);
  if (bits == 0) return 0;
  const unsigned long value = (pixel & mask) >> shiftOf(mask);
  return static_cast<uint8_t>(bits >= 8 ? value >> (bits - 8) : value * 255 / ((1ul << bits) - 1));
}

class ScreenReader {
 public:
  ScreenReader() : display_(XOpenDisplay(nullptr)) {}
  ~ScreenReader() {
    if (display_) XCloseDisplay(display_);
  }
  ScreenReader(const ScreenReader&) = delete;
  ScreenReader& operator=(const ScreenReader&) = delete;

  bool grab(const Area& area, Picture& out) {
    if (!display_) {
      std::fprintf(stderr, "screen_probe: no display\n");
      return false;
    }
    const Window root = DefaultRootWindow(display_);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display_, root, &attributes)) return false;
    if (area.x + area.width > attributes.width || area.y + area.height > attributes.height) {
      std::fprintf(stderr, "screen_probe: the area %dx%d+%d+%d is not on the %dx%d screen\n", area.width,
                   area.height, area.x, area.y, attributes.width, attributes.height);
      return false;
    }
    XImage* image = XGetImage(display_, root, area.x, area.y, static_cast<unsigned>(area.width),
                              static_cast<unsigned>(area.height), AllPlanes, ZPixmap);
    if (!image) {
      std::fprintf(stderr, "screen_probe: the screen could not be read\n");
      return false;
    }
    out.width = area.width;
    out.height = area.height;
    out.rgb.resize(static_cast<size_t>(area.width) * area.height * 3);
    const bool plain32 = image->bits_per_pixel == 32 && image->red_mask == 0xff0000 &&
                         image->green_mask == 0xff00 && image->blue_mask == 0xff &&
                         image->byte_order == LSBFirst;
    uint8_t* to = out.rgb.data();
    for (int row = 0; row < area.height; ++row) {
      if (plain32) {
        const auto* from = reinterpret_cast<const uint8_t*>(image->data + static_cast<size_t>(row) * image->bytes_per_line);
        for (int col = 0; col < area.width; ++col, from += 4, to += 3) {
          to[0] = from[2];
          to[1] = from[1];
          to[2] = from[0];
        }
      } else {
        for (int col = 0; col < area.width; ++col, to += 3) {
          const unsigned long pixel = XGetPixel(image, col, row);
          to[0] = channel(pixel, image->red_mask);
          to[1] = channel(pixel, image->green_mask);
          to[2] = channel(pixel, image->blue_mask);
        }
      }
    }
    XDestroyImage(image);
    return true;
  }

 private:
  Display* display_;
};

bool writePng(const Picture& picture, const char* path) {
  // Written beside and renamed, so a script that reads the file never sees half of it.
  const std::string part = std::string(path) + ".part";
  FILE* file = std::fopen(part.c_str(), "wb");
  if (!file) {
    std::fprintf(stderr, "screen_probe: cannot write %s\n", part.c_str());
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  volatile bool ok = png && info;
  if (ok && setjmp(png_jmpbuf(png))) ok = false;
  if (ok) {
    png_init_io(png, file);
    // The pictures are for comparing and for people to look at: fast compression is plenty.
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int row = 0; row < picture.height; ++row)
      png_write_row(png, const_cast<png_bytep>(picture.rgb.data() + static_cast<size_t>(row) * picture.width * 3));
    png_write_end(png, nullptr);
  }
  png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
  ok = (std::fclose(file) == 0) && ok;
  if (!ok || std::rename(part.c_str(), path) != 0) {
    std::remove(part.c_str());
    std::fprintf(stderr, "screen_probe: cannot write %s\n", path);
    return false;
  }
  return true;
}

// The stored values as they stand (no gamma applied, as ImageMagick reports them): 16-bit
// channels cut to 8, palettes and grey expanded, alpha dropped.
bool readPng(FILE* file, const char* path, Picture& out) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  volatile bool ok = png && info;
  if (ok && setjmp(png_jmpbuf(png))) ok = false;
  if (ok) {
    png_init_io(png, file);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    if (width == 0 || height == 0 || width > 16384 || height > 16384) {
      std::fprintf(stderr, "screen_probe: %s is not the size of a screen\n", path);
      ok = false;
    } else {
      png_set_strip_16(png);
      png_set_palette_to_rgb(png);
      png_set_expand_gray_1_2_4_to_8(png);
      png_set_gray_to_rgb(png);
      png_set_strip_alpha(png);
      const int passes = png_set_interlace_handling(png);
      png_read_update_info(png, info);
      if (png_get_rowbytes(png, info) != width * 3) {
        std::fprintf(stderr, "screen_probe: %s has an unexpected pixel format\n", path);
        ok = false;
      } else {
        out.width = static_cast<int>(width);
        out.height = static_cast<int>(height);
        out.rgb.resize(static_cast<size_t>(width) * height * 3);
        // Row by row into the caller's picture: no local object of ours changes after setjmp.
        for (int pass = 0; pass < passes; ++pass)
          for (png_uint_32 row = 0; row < height; ++row)
            png_read_row(png, out.rgb.data() + static_cast<size_t>(row) * width * 3, nullptr);
        png_read_end(png, nullptr);
      }
    }
  }
  png_destroy_read_struct(png ? &png : nullptr, info ? &info : nullptr, nullptr);
  return ok;
}

// A binary PPM (P6, 8-bit), as the frame recorder writes its frames.
bool readPpm(FILE* file, const char* path, Picture& out) {
  unsigned width = 0, height = 0, maxval = 0;
  const bool header = std::fscanf(file, "P6 %u %u %u", &width, &height, &maxval) == 3 && std::fgetc(file) != EOF;
  bool ok = header && maxval == 255 && width > 0 && height > 0 && width <= 16384 && height <= 16384;
  if (ok) {
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.rgb.resize(static_cast<size_t>(width) * height * 3);
    ok = std::fread(out.rgb.data(), 1, out.rgb.size(), file) == out.rgb.size();
  }
  if (!ok) std::fprintf(stderr, "screen_probe: %s is not a complete 8-bit PPM\n", path);
  return ok;
}

// A PNG or a PPM, told apart by their first bytes; the file is opened once.
bool readPicture(const char* path, Picture& out) {
  FILE* file = std::fopen(path, "rb");
  if (!file) {
    std::fprintf(stderr, "screen_probe: cannot read %s\n", path);
    return false;
  }
  char magic[2] = {0, 0};
  const bool ppm = std::fread(magic, 1, 2, file) == 2 && magic[0] == 'P' && magic[1] == '6';
  std::rewind(file);
  const bool ok = ppm ? readPpm(file, path, out) : readPng(file, path, out);
  std::fclose(file);
  if (!ok && !ppm) std::fprintf(stderr, "screen_probe: cannot read %s\n", path);
  return ok;
}

// Pixels that differ in any channel; pictures of different sizes differ everywhere.
long differingPixels(const Picture& a, const Picture& b) {
  if (a.width != b.width || a.height != b.height) return static_cast<long>(a.width) * a.height + 1;
  long count = 0;
  const size_t pixels = static_cast<size_t>(a.width) * a.height;
  for (size_t i = 0; i < pixels; ++i)
    if (std::memcmp(&a.rgb[i * 3], &b.rgb[i * 3], 3) != 0) ++count;
  return count;
}

int usage() {
  std::fprintf(stderr,
               "usage: screen_probe grab <area> <out.png> | differs <area> <ref.png> |\n"
               "       settled <area> <out.png> <limit> | pixel <picture> <x> <y>\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  const std::string command = argv[1];
  Area area;
  if (command == "pixel") {
    if (argc != 5) return usage();
    Picture picture;
    if (!readPicture(argv[2], picture)) return 2;
    const long x = std::strtol(argv[3], nullptr, 10), y = std::strtol(argv[4], nullptr, 10);
    if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) {
      std::fprintf(stderr, "screen_probe: (%ld, %ld) is not in %s\n", x, y, argv[2]);
      return 2;
    }
    const uint8_t* p = &picture.rgb[(static_cast<size_t>(y) * picture.width + x) * 3];
    std::printf("%d %d %d\n", p[0], p[1], p[2]);
    return 0;
  }
  if (argc < 4 || !parseArea(argv[2], area)) return usage();
  ScreenReader screen;
  Picture now;
  if (command == "grab" && argc == 4) {
    return screen.grab(area, now) && writePng(now, argv[3]) ? 0 : 2;
  }
  if (command == "differs" && argc == 4) {
    Picture reference;
    if (!readPicture(argv[3], reference) || !screen.grab(area, now)) return 2;
    return differingPixels(reference, now) > 0 ? 0 : 1;
  }
  if (command == "settled" && argc == 5) {
    const long limit = std::strtol(argv[4], nullptr, 10);
    Picture first;
    if (!screen.grab(area, first)) return 2;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    if (!screen.grab(area, now)) return 2;
    if (differingPixels(first, now) >= limit) return 1;
    return writePng(now, argv[3]) ? 0 : 2;
  }
  return usage();
}
