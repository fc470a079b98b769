#ifndef PROGRAMFOLDER_H_INCLUDED
#define PROGRAMFOLDER_H_INCLUDED

// A program folder that has started before, in a temporary folder: the built media in it and
// the storage locations of "data/data.ini" inside it. For tests that run the real Context.

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

struct ProgramFolder {
  // How the built media come in: linked whole, or only the GUI definitions copied (which a
  // test may then change or remove).
  enum class Media { Linked, GuiCopied };

  // `moreData`: lines for "data/data.ini" after the storage locations.
  explicit ProgramFolder(Media media = Media::Linked, const std::string& moreData = "") {
    const std::string built = std::string(VELTRIN_BIN_DIR) + "/media";
    if (media == Media::Linked) {
      if (::symlink(built.c_str(), (dir / "media").c_str()) != 0)
        ADD_FAILURE() << "the media could not be linked";
    } else {
      std::filesystem::create_directories(dir / "media");
      std::filesystem::copy(built + "/GUI", dir / "media/GUI",
                            std::filesystem::copy_options::recursive);
    }
    writeFile(dir / "data/3.1_data_created", "");
    std::string storage;
    for (const char* key : {"Backgrounds", "Data", "Logs", "Terrain"})
      storage += std::string(key) + " = " + home() + "\n";
    writeFile(dir / "data/data.ini", storage + moreData);
  }
  // The program path the Context takes.
  std::string program() const { return dir / "veltrin"; }
  // The folder with the closing "/", as the program's own paths begin.
  std::string home() const { return dir.path() + "/"; }

  TempFolder dir;
};

#endif
