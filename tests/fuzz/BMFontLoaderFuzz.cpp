// libFuzzer target for the BMFont text reader. Each input is a description beside a 64 x 32
// page ("page.png"). Besides memory errors it checks that a font that loads has a space with
// an advance, glyphs inside the page, and that laying out and measuring text with it stays
// within the mesh limit.
// Libraries: IrrlichtExtensions
// Seeds: tests/fixtures/fonts
#include "BMFontLoader.h"
#include "FlexibleFont.h"
#include "FlexibleFontManager.h"
#include "TempFolder.h"

#include <irrlicht.h>

#include <cstdint>
#include <iostream>
#include <cstdlib>
#include <string>

namespace {

irr::IrrlichtDevice* device = nullptr;
FlexibleFontManager* fmgr = nullptr;
BMFontLoader* loader = nullptr;
// Holds the page; removed at exit.
TempFolder* folder = nullptr;
std::string dir;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  folder = new TempFolder();
  std::atexit([] { delete folder; });
  dir = folder->path();
  irr::SIrrlichtCreationParameters p;
  p.DriverType = irr::video::EDT_NULL;
  p.LoggingLevel = irr::ELL_NONE;
  device = irr::createDeviceEx(p);
  irr::video::IImage* page =
      device->getVideoDriver()->createImage(irr::video::ECF_A8R8G8B8, irr::core::dimension2du(64, 32));
  page->fill(irr::video::SColor(128, 255, 255, 255));
  device->getVideoDriver()->writeImageToFile(page, (dir + "/page.png").c_str());
  page->drop();
  fmgr = new FlexibleFontManager(device);
  loader = new BMFontLoader(fmgr);
  std::cerr.setstate(std::ios::failbit);  // the loader's messages would drown the output
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  irr::io::IReadFile* file = device->getFileSystem()->createMemoryReadFile(
      text.empty() ? nullptr : &text[0], irr::s32(size), (dir + "/font.fnt").c_str(), false);
  if (!file) return 0;
  FlexibleFont* font = loader->loadFont(file);
  file->drop();
  if (!font) return 0;
  const IFontLoader::Font& def = font->getFontDefintion();
  auto space = def.characters.find(32);
  if (space == def.characters.end() || space->second.xadvance == 0) std::abort();
  for (const auto& c : def.characters) {
    if (uint64_t(c.second.x) + c.second.width > 64 || uint64_t(c.second.y) + c.second.height > 32)
      std::abort();
  }
  std::wstring sample;
  for (const auto& c : def.characters) sample += wchar_t(c.first);
  sample += L"\t\n\r AV";
  irr::scene::SMeshBuffer* mb = new irr::scene::SMeshBuffer();
  font->fillMeshBuffer(mb, sample.c_str(), 4, true, irr::video::SColor(255, 255, 255, 255), 0.25f,
                       nullptr, irr::video::EMT_SOLID);
  if (mb->getVertexCount() > FlexibleFont::MAX_VERTICES) std::abort();
  font->getDimension(sample.c_str());
  font->getCharacterFromPos(sample.c_str(), 50);
  mb->drop();
  font->drop();
  return 0;
}
