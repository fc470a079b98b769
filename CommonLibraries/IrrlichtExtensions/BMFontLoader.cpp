/*
 * Turns a text font description and its single texture page into a FlexibleFont. loadFont reads
 * the whole file, lets parseLines split it into typed records of key and value pairs, gathers
 * these into a Font, and only then checks the metrics and loads the page. Structural faults refuse
 * the whole font with a null result, while one glyph or kerning pair out of range is merely
 * dropped; both are reported on std::cerr. The page is grabbed and the font created only after the
 * last check, so a refusal has neither to release.
 */
#include "BMFontLoader.h"

#include "FlexibleFont.h"
#include "FlexibleFontManager.h"

#include <IFileSystem.h>
#include <ILogger.h>
#include <IReadFile.h>
#include <IVideoDriver.h>
#include <IrrlichtDevice.h>
#include <fast_atof.h>

#include <cctype>
#include <iostream>
#include <memory>

using irr::s32;
using irr::u32;

namespace {

// The carriage return counts as blank so that CR LF line ends leave no stray character in the last
// value. The line feed is excluded because the parser gives it its own meaning in each state.
bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

// Unsigned decimal: the leading digits, 0 without any, saturating.
u32 readU32(const std::string& s) {
  return irr::core::strtoul10(s.c_str());
}

// Signed decimal: one optional sign, then as above, saturating at the 32-bit limits.
s32 readS32(const std::string& s) {
  return irr::core::strtol10(s.c_str());
}

bool has(const BMFontLoader::BMFontLine& line, std::initializer_list<const char*> keys) {
  for (const char* k : keys) {
    if (line.values.find(k) == line.values.end()) return false;
  }
  return true;
}

// The key must be present, so callers test it with has() first. The reference lives only as long
// as the line.
const std::string& value(const BMFontLoader::BMFontLine& line, const char* key) {
  return line.values.find(key)->second;
}

// The page must lie in the description's own folder or below it.
bool isSafePageName(const std::string& file) {
  if (file.empty() || file[0] == '/' || file[0] == '\\') return false;
  if (file.size() > 1 && file[1] == ':') return false;  // a drive letter
  size_t start = 0;
  while (start <= file.size()) {
    size_t end = file.find_first_of("/\\", start);
    if (end == std::string::npos) end = file.size();
    // Compares whole path components: "a/../b" is refused at its second one, while "a..b" passes
    // because the dots are only part of a name.
    if (file.compare(start, end - start, "..") == 0 && end - start == 2) return false;
    start = end + 1;
  }
  return true;
}

void refuse(const irr::io::path& name, const std::string& why) {
  std::cerr << "Font " << name.c_str() << " refused: " << why << std::endl;
}

void dropRecord(const irr::io::path& name, size_t line, const std::string& why) {
  std::cerr << "Font " << name.c_str() << ", line " << line << ": record dropped: " << why
            << std::endl;
}

}  // namespace

// A null manager leaves the device null, and loadFont then returns null at once.
BMFontLoader::BMFontLoader(FlexibleFontManager* fmgr)
    : IFontLoader(fmgr && fmgr->getDevice() ? fmgr->getDevice()->getFileSystem() : nullptr),
      fmgr(fmgr),
      device(fmgr ? fmgr->getDevice() : nullptr) {}

bool BMFontLoader::isALoadableFileExtension(const irr::io::path& path) const {
  const std::string p(path.c_str());
  const size_t dot = p.rfind('.');
  // The distance from the last dot to the end counts the dot itself, so 4 means a three-letter
  // extension.
  if (dot == std::string::npos || p.size() - dot != 4) return false;
  std::string ext = p.substr(dot + 1);
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  return ext == "fnt";
}

// A state machine over the characters: char id=65 x="3" becomes type "char" with id "65" and x
// "3". Values stay text and are converted by loadFont. Blank lines add no entry, and the list can
// end with an entry without a type, which loadFont passes over.
std::vector<BMFontLoader::BMFontLine> BMFontLoader::parseLines(const char* data, size_t size) {
  std::vector<BMFontLine> lines(1);
  int state = 0;
  std::string token, key;
  // A key repeated within a line keeps its last value.
  auto storeValue = [&]() { lines.back().values[key] = token; };
  auto newLine = [&]() {
    lines.emplace_back();
    state = 0;
  };
  // One line feed more than the text holds, so that the last line always ends.
  for (size_t i = 0; i <= size; ++i) {
    const char c = i < size ? data[i] : '\n';
    switch (state) {
      case 0:  // start of a line
        if (c == '\n' || isBlank(c)) break;
        token.assign(1, c);
        state = 1;
        break;
      case 1:  // record type; a type without attributes ends at the line feed
        if (isBlank(c) || c == '\n') {
          lines.back().type = token;
          if (c == '\n') {
            newLine();
          } else {
            state = 2;
          }
        } else {
          token += c;
        }
        break;
      case 2:  // between attributes
        if (c == '\n') {
          newLine();
        } else if (!isBlank(c)) {
          key.assign(1, c);
          state = 3;
          // An attribute that starts with '=' gets an empty key, so its value is still consumed
          // and the parser stays in step.
          if (c == '=') {
            key.clear();
            token.clear();
            state = 4;
          }
        }
        break;
      case 3:  // key; a key without '=' is dropped at the line feed
        if (c == '=') {
          token.clear();
          state = 4;
        } else if (c == '\n') {
          newLine();
        } else {
          key += c;
        }
        break;
      case 4:  // unquoted value
        // A quote inside an unquoted value discards what was collected so far: ab"cd" stores cd.
        if (c == '"') {
          token.clear();
          state = 5;
        } else if (isBlank(c) || c == '\n') {
          storeValue();
          if (c == '\n') {
            newLine();
          } else {
            state = 2;
          }
        } else {
          token += c;
        }
        break;
      case 5:  // quoted value, line feeds included; unterminated at the end: dropped
        if (c == '"') {
          storeValue();
          state = 2;
        } else if (i < size) {
          token += c;
        }
        break;
    }
  }
  return lines;
}

// Scales pixel rectangles to the 0 to 1 range, so pageSize must be set beforehand. On a 256 x 128
// page a 16 x 16 glyph at (64, 32) runs from (0.25, 0.25) to (0.3125, 0.375). The filtering offset
// moves only the upper left corner, by one pixel.
void BMFontLoader::convertFontCoords2TexCoords(Font& font, bool offsetForFiltering) {
  const float w = float(font.pageSize.Width), h = float(font.pageSize.Height);
  if (w <= 0.f || h <= 0.f) return;
  const float o = offsetForFiltering ? 1.f : 0.f;
  for (auto& entry : font.characters) {
    FontCharacter& c = entry.second;
    c.minTexBB = irr::core::vector2df((float(c.x) + o) / w, (float(c.y) + o) / h);
    c.maxTexBB = irr::core::vector2df(float(c.x + c.width) / w, float(c.y + c.height) / h);
  }
}

FlexibleFont* BMFontLoader::loadFont(irr::io::IReadFile* file) {
  if (!file || !device || !fmgr) return nullptr;
  const irr::io::path name = file->getFileName();
  auto fail = [&name](const std::string& why) -> FlexibleFont* {
    refuse(name, why);
    return nullptr;
  };
  const long size = file->getSize();
  // Testing for a negative size first matters, as the casts below would turn it into a huge
  // unsigned length.
  if (size < 0 || size > MAX_FILE_SIZE) return fail("the file is too large");
  std::string buffer(size_t(size), '\0');
  // An empty file skips the read and is refused further down for its missing font size.
  if (size > 0 && file->read(&buffer[0], u32(size)) != s32(size))
    return fail("the file cannot be read");
  const std::vector<BMFontLine> lines = parseLines(buffer.data(), buffer.size());

  Font def;
  bool haveInfo = false, haveCommon = false;
  std::string pageFile;
  int pages = 0;
  for (size_t n = 0; n < lines.size(); ++n) {
    const BMFontLine& line = lines[n];
    const size_t lineNo = n + 1;
    if (line.type == "info") {
      if (!has(line, {"size"})) return fail("an info line without size");
      def.size = readU32(value(line, "size"));
      haveInfo = true;
    } else if (line.type == "common") {
      if (!has(line, {"lineHeight", "base"}))
        return fail("a common line without lineHeight or base");
      def.lineHeight = readU32(value(line, "lineHeight"));
      def.base = readU32(value(line, "base"));
      haveCommon = true;
    } else if (line.type == "page") {
      if (!has(line, {"id", "file"})) return fail("a page line without id or file");
      // The id is compared as text, so "00" is refused too. The page counter rises only for id 0,
      // and a second such page fails.
      if (value(line, "id") != "0" || ++pages > 1)
        return fail("a font has exactly one page, with id 0");
      pageFile = value(line, "file");
    } else if (line.type == "char") {
      if (!has(line, {"id", "x", "y", "width", "height", "xoffset", "yoffset", "xadvance"}))
        return fail("a char line without all its keys");
      const u32 id = readU32(value(line, "id"));
      FontCharacter c;
      c.x = readU32(value(line, "x"));
      c.y = readU32(value(line, "y"));
      c.width = readU32(value(line, "width"));
      c.height = readU32(value(line, "height"));
      c.xoffset = readS32(value(line, "xoffset"));
      c.yoffset = readS32(value(line, "yoffset"));
      c.xadvance = readU32(value(line, "xadvance"));
      // Reading saturates instead of wrapping, so an oversized number still lands beyond these
      // limits and cannot turn into another valid code or metric.
      if (id > 0x10FFFF) {
        dropRecord(name, lineNo, "character code beyond Unicode");
      } else if (c.xoffset < -MAX_METRIC || c.xoffset > MAX_METRIC || c.yoffset < -MAX_METRIC ||
                 c.yoffset > MAX_METRIC || c.xadvance > u32(MAX_METRIC)) {
        dropRecord(name, lineNo, "offset or advance out of range");
      } else {
        def.characters[id] = c;  // the page rectangle is checked once the page is known
      }
    } else if (line.type == "kerning") {
      if (!has(line, {"first", "second", "amount"}))
        return fail("a kerning line without all its keys");
      const u32 first = readU32(value(line, "first"));
      const u32 second = readU32(value(line, "second"));
      const s32 amount = readS32(value(line, "amount"));
      if (first > 0x10FFFF || second > 0x10FFFF || amount < -MAX_METRIC || amount > MAX_METRIC) {
        dropRecord(name, lineNo, "kerning pair out of range");
      } else {
        // The braces build a string of exactly two characters; parentheses would mean a repeat
        // count and a character. The pair 65, 86 is stored under "AV". A repeated pair keeps the
        // last amount.
        def.kerning[std::wstring{wchar_t(first), wchar_t(second)}] = amount;
      }
    }
  }

  // These checks wait for the end of the loop because the records may come in any order.
  if (!haveInfo || def.size == 0) return fail("no font size");
  if (!haveCommon) return fail("no common line");
  if (def.lineHeight > u32(MAX_METRIC) || def.base > u32(MAX_METRIC))
    return fail("line metrics out of range");
  // The space glyph is mandatory here and is tested again below, once the page size is known.
  auto space = def.characters.find(u32(' '));
  if (space == def.characters.end() || space->second.xadvance == 0)
    return fail("no space glyph with an advance");
  if (pages == 0) return fail("no page");
  if (!isSafePageName(pageFile)) return fail("the page lies outside the font's folder");

  // The page name is relative to the description: "fonts/a.fnt" with page "a.png" loads
  // "fonts/a.png". Without a slash the page name is used alone.
  const std::string own(name.c_str());
  const size_t slash = own.rfind('/');
  const irr::io::path texturePath =
      ((slash == std::string::npos ? std::string() : own.substr(0, slash + 1)) + pageFile).c_str();
  if (irr::ILogger* logger = device->getLogger()) {
    logger->log((irr::core::stringc("Loading tex for font: ") + texturePath).c_str(),
                irr::ELL_INFORMATION);
  }
  irr::video::IVideoDriver* driver = device->getVideoDriver();
  irr::video::ITexture* page = driver->getTexture(texturePath);
  if (!page) return fail(std::string("the page ") + texturePath.c_str() + " cannot be loaded");
  // Glyph rectangles are given in pixels of the image, and a driver may scale the texture when
  // creating it, so the original size is the one to measure against.
  irr::core::dimension2du pageSize = page->getOriginalSize();
  if (pageSize.Width == 0 || pageSize.Height == 0) {
    // Drivers without real textures (the null driver) report no size: ask the image.
    if (irr::video::IImage* image = driver->createImageFromFile(texturePath)) {
      pageSize = image->getDimension();
      // An image from a create function belongs to the caller, hence the drop once its size is
      // copied.
      image->drop();
    }
  }
  if (pageSize.Width == 0 || pageSize.Height == 0) return fail("the page is empty");

  for (auto it = def.characters.begin(); it != def.characters.end();) {
    const FontCharacter& c = it->second;
    // The sums are taken in 64 bits: in 32 bits x 4294967295 plus width 2 would wrap to 1 and
    // pass. Touching the edge is allowed, so x 240 with width 16 fits a page 256 wide.
    if (uint64_t(c.x) + c.width > pageSize.Width || uint64_t(c.y) + c.height > pageSize.Height) {
      std::cerr << "Font " << name.c_str() << ": glyph " << it->first
                << " dropped: its rectangle lies outside the page" << std::endl;
      if (it->first == u32(' ')) return fail("the space glyph lies outside the page");
      // erase returns the following entry, so the iterator advances by itself only when a glyph is
      // kept.
      it = def.characters.erase(it);
    } else {
      ++it;
    }
  }

  // getTexture hands out no reference of its own, so the font needs this one to keep the page
  // alive.
  page->grab();  // the font drops it
  def.page = page;
  def.pageSize = pageSize;
  // Runs after the size is set and the outlying glyphs are gone, and before def is moved into the
  // font.
  convertFontCoords2TexCoords(def, false);
  FlexibleFont* font = new FlexibleFont(fmgr);
  font->getFontDefintion() = std::move(def);
  return font;
}
