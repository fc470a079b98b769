#ifndef PROGRAMFOLDER_H_INCLUDED
#define PROGRAMFOLDER_H_INCLUDED

// A program folder that has started before, in a temporary folder: the built media linked in
// and the storage locations of "data/data.ini" inside it. For tests that run the real Context.

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

struct ProgramFolder {
  ProgramFolder() {
    if (::symlink((std::string(VELTRIN_BIN_DIR) + "/media").c_str(), (dir / "media").c_str()) != 0)
      ADD_FAILURE() << "the media could not be linked";
    writeFile(dir / "data/3.1_data_created", "");
    const std::string base = dir.path() + "/";
    writeFile(dir / "data/data.ini", "Backgrounds = " + base + "\nData = " + base +
                                         "\nLogs = " + base + "\nTerrain = " + base + "\n");
  }
  // The program path the Context takes.
  std::string program() const { return dir / "veltrin"; }

  TempFolder dir;
};

#endif
