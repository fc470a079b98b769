/*
 * Opens a font path and passes the file to the loader's own loadFont overload.
 */
#include "IFontLoader.h"

#include <IFileSystem.h>
#include <IReadFile.h>

IFontLoader::IFontLoader(irr::io::IFileSystem* fsys) : fsys(fsys) {}

IFontLoader::~IFontLoader() = default;

FlexibleFont* IFontLoader::loadFont(const irr::io::path& path) {
  if (!fsys) return nullptr;
  irr::io::IReadFile* file = fsys->createAndOpenFile(path);
  if (!file) return nullptr;
  FlexibleFont* font = loadFont(file);
  // Releases the reference from createAndOpenFile, even when no font resulted.
  file->drop();
  return font;
}
