#ifndef TILESERVERFIXTURE_H_INCLUDED
#define TILESERVERFIXTURE_H_INCLUDED

// A map tile server (plain HTTP behind a TLS front with a trusted self-signed certificate) and
// an images folder with its tile lists, tiles and dirty flag.

#include "CurlTestEnvironment.h"
#include "ForgedPng.h"
#include "IniFile.h"
#include "LoopbackHttpServer.h"
#include "LoopbackTlsServer.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

class TileServerFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tls.running()) << tls.problem();
    setTrustedCertificateFileForTests(tls.certificatePath());
  }
  void TearDown() override { setTrustedCertificateFileForTests(""); }

  std::string baseUrl() const { return tls.url("/Data/tiles/k/tiles"); }
  static std::string tileRoute(const std::string& tile) { return "/Data/tiles/k/tiles/" + tile; }
  std::string images() const { return root / "Images"; }
  std::string tiles() const { return root / "Images/tiles"; }

  // What the server sends for a tile: a PNG header of the tile size, then a tag to tell tiles apart.
  static std::string tilePng(const std::string& tag) { return forged_png::header(256, 256, tag); }

  void write(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  // A tile list in the images folder, one line per tile.
  void list(const std::string& name, const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    write(images() + "/" + name, text);
  }
  void setDirty() { write(images() + "/tileInfoDirty.ini", "keep=yes\ndirty=1\n"); }
  std::string flag() const { return IniFile(images() + "/tileInfoDirty.ini").get("", "dirty"); }
  std::string readTile(const std::string& tile) const {
    std::ifstream in(tiles() + "/" + tile, std::ios::binary);
    return in ? std::string(std::istreambuf_iterator<char>(in), {}) : "<missing>";
  }
  static std::vector<std::string> namesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  bool hasTile(const std::string& tile) const { return std::filesystem::exists(tiles() + "/" + tile); }

  LoopbackHttpServer http;
  TempFolder certificates;
  LoopbackTlsServer tls{certificates.path(), "tiles", "IP:127.0.0.1", http.port()};
  TempFolder root;
};

#endif
