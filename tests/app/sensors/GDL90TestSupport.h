#ifndef GDL90TESTSUPPORT_H_INCLUDED
#define GDL90TESTSUPPORT_H_INCLUDED

// GDL90 and UAT test data: a frame encoder (CRC, byte stuffing, flags), the frame vectors and
// the dump978 captures of the shared test data.

#include "GDL90Frame.h"
#include "gdl90/GDL90Parser.h"
#include "SensorTestSupport.h"

#include <zlib.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

inline const std::string uatDataFolder() {
  return std::string(VELTRIN_SHARED_TESTDATA_DIR) + "/uat-gdl90";
}

// The lines of a gzip-compressed (or plain) text file; empty when it cannot be read.
inline std::vector<std::string> readGzipLines(const std::string& path) {
  std::vector<std::string> lines;
  gzFile file = gzopen(path.c_str(), "rb");
  if (!file) return lines;
  std::string line;
  char chunk[4096];
  while (gzgets(file, chunk, sizeof(chunk))) {
    line += chunk;
    if (line.back() != '\n') continue;
    line.pop_back();
    lines.push_back(line);
    line.clear();
  }
  if (!line.empty()) lines.push_back(line);
  gzclose(file);
  return lines;
}

// The uplink frames ('+' and 864 hex digits) of a dump978 capture.
inline std::vector<std::vector<uint8_t>> readUplinkFrames(const std::string& path) {
  std::vector<std::vector<uint8_t>> frames;
  for (const auto& text : readGzipLines(path)) {
    if (text.empty() || text[0] != '+') continue;
    frames.push_back(bytesOf(text.substr(1, text.find(';') - 1)));
  }
  return frames;
}

struct GDL90Vector {
  std::string name;
  std::vector<uint8_t> frame;
};

// The frames of gdl90-frame-vectors.txt ("NAME | HEX | ..."); "<432 x 00>" stands for 432 zero
// bytes. The byte-stuffing example is not a frame and is left out.
inline std::vector<GDL90Vector> readGDL90Vectors() {
  std::vector<GDL90Vector> vectors;
  std::ifstream in(uatDataFolder() + "/gdl90-frame-vectors.txt");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const size_t bar = line.find(" | ");
    const size_t end = line.find(" | ", bar + 3);
    if (bar == std::string::npos || end == std::string::npos) continue;
    GDL90Vector v{line.substr(0, bar), {}};
    if (v.name == "escape_example") continue;
    std::istringstream hex(line.substr(bar + 3, end - bar - 3));
    std::string token;
    while (hex >> token) {
      if (token == "<432") {
        hex >> token >> token;  // "x" "00>"
        v.frame.insert(v.frame.end(), 432, 0);
      } else {
        v.frame.push_back(uint8_t(std::stoi(token, nullptr, 16)));
      }
    }
    vectors.push_back(v);
  }
  return vectors;
}

#endif
