#include "BackgroundMipMaps.h"

#include "AreaNode.h"
#include "FileUtils.h"
#include "GUIUtils.h"
#include "ImageHeader.h"
#include "IrrCompat.h"
#include "ProgressDialog.h"

#include <irrlicht.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <set>

using namespace irr;

bool mipMapRecalcCancelled = false;

const wchar_t* const kMipMapProgressTitle =
    L"Calculating MipMap levels for Background Charts...\nThis will take a long time.\n";

namespace {

// Deeper than the tree ever is: ends a walk up a damaged parent chain.
constexpr int kMaxDepth = 64;

// The engine's image writer writes into this text; the file is then saved in one piece.
class StringWriteFile : public io::IWriteFile {
 public:
  explicit StringWriteFile(const io::path& name) : name(name) {}
  s32 write(const void* buffer, u32 sizeToWrite) override {
    const char* bytes = static_cast<const char*>(buffer);
    if (pos > data.size()) data.resize(pos);
    const size_t overlap = std::min<size_t>(sizeToWrite, data.size() - pos);
    data.replace(pos, overlap, bytes, sizeToWrite);
    pos += sizeToWrite;
    return s32(sizeToWrite);
  }
  bool seek(long finalPos, bool relativeMovement) override {
    const long target = relativeMovement ? long(pos) + finalPos : finalPos;
    if (target < 0) return false;
    pos = size_t(target);
    return true;
  }
  long getPos() const override { return long(pos); }
  const io::path& getFileName() const override { return name; }

  std::string data;

 private:
  io::path name;
  size_t pos = 0;
};

// Reads the file into `bytes` when it is an image whose header keeps within the background
// limit: only then is it decoded (from these bytes, never from the path again), so a damaged or
// hostile header cannot make the decoder allocate gigabytes, and a pipe is never opened. A
// missing file is no error.
bool readDecodablePng(const std::string& path, std::string& bytes) {
  // Room for the largest such image stored without compression, and its chunks.
  const size_t cap = size_t(kMaxChildImageEdge) * size_t(kMaxChildImageEdge + 1) * 8 + (1u << 20);
  if (!readWholeFileCapped(path, bytes, cap)) return false;
  const std::string refusal =
      checkImageHeader(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                       ImageLimits{kMaxChildImageEdge, kMaxChildImageEdge, false});
  if (refusal.empty()) return true;
  std::fprintf(stderr, "Background image %s refused: %s\n", path.c_str(), refusal.c_str());
  return false;
}

// A coordinate rounded half away from zero; -1 when it lies outside 0..size-1.
int pixelIndex(double v, int size) {
  if (!(v > -1.0 && v < double(size))) return -1;
  const double r = v >= 0.0 ? std::floor(v + 0.5) : -std::floor(0.5 - v);
  return r >= 0.0 && r < double(size) ? int(r) : -1;
}

struct Sum {
  uint32_t red = 0, green = 0, blue = 0, count = 0;
};

// Adds the opaque pixels of one child image to the sums of the parent's pixels they fall on.
void accumulateChild(video::IImage* child, const IArea& parent, const IArea& area, int size,
                     std::vector<Sum>& sums) {
  const core::dimension2du dim = child->getDimension();
  const ChartPosition pNW = parent.getNWEdge(), pSE = parent.getSEEdge();
  const ChartPosition cNW = area.getNWEdge(), cSE = area.getSEEdge();
  const double pw = pSE.longitude - pNW.longitude, ph = pNW.latitude - pSE.latitude;
  const double cw = cSE.longitude - cNW.longitude, ch = cNW.latitude - cSE.latitude;
  if (!(pw > 0.0) || !(ph > 0.0) || dim.Width == 0 || dim.Height == 0) return;

  // The parent column of each child column and the parent row of each child row.
  std::vector<int> column(dim.Width), row(dim.Height);
  for (u32 x = 0; x < dim.Width; ++x) {
    const double fx = ((double(x) / dim.Width) * cw + cNW.longitude - pNW.longitude) / pw * size;
    column[x] = pixelIndex(fx, size);
  }
  for (u32 y = 0; y < dim.Height; ++y) {
    const double fy =
        (1.0 - ((1.0 - double(y) / dim.Height) * ch + cSE.latitude - pSE.latitude) / ph) * size;
    row[y] = pixelIndex(fy, size);
  }

  const bool argb = child->getColorFormat() == video::ECF_A8R8G8B8;
  const u8* bytes = argb ? static_cast<const u8*>(compat::imageData(child)) : nullptr;
  for (u32 y = 0; y < dim.Height; ++y) {
    if (row[y] < 0) continue;
    Sum* sumRow = &sums[size_t(row[y]) * size_t(size)];
    const u32* argbRow =
        argb ? reinterpret_cast<const u32*>(bytes + size_t(y) * child->getPitch()) : nullptr;
    for (u32 x = 0; x < dim.Width; ++x) {
      if (column[x] < 0) continue;
      const video::SColor c = argb ? video::SColor(argbRow[x]) : child->getPixel(x, y);
      if (c.getAlpha() == 0) continue;
      Sum& s = sumRow[column[x]];
      s.red += c.getRed();
      s.green += c.getGreen();
      s.blue += c.getBlue();
      ++s.count;
    }
  }
}

// The ancestors of the areas by generation (parents, grandparents, ...); an area that a later
// generation holds too is built only there, after all of its descendants.
std::vector<std::vector<int>> ancestorGenerations(const std::vector<int>& areas,
                                                  const AreaLookup& areaAt) {
  std::vector<std::vector<int>> generations;
  std::set<int> current;
  for (const int a : areas) {
    if (areaAt(a) != nullptr) current.insert(a);
  }
  while (int(generations.size()) < kMaxDepth) {
    std::set<int> parents;
    for (const int a : current) {
      const int p = areaAt(a)->getParentIndex();
      if (areaAt(p) != nullptr) parents.insert(p);  // the root's parent -1 is no area
    }
    if (parents.empty()) break;
    generations.emplace_back(parents.begin(), parents.end());
    current = std::move(parents);
  }
  std::set<int> later;
  for (auto g = generations.rbegin(); g != generations.rend(); ++g) {
    std::vector<int> kept;
    for (const int a : *g) {
      if (later.insert(a).second) kept.push_back(a);
    }
    *g = std::move(kept);
  }
  return generations;
}

}  // namespace

AreaLookup areaLookup(const AreaArray& areas) {
  return [&areas](int index) -> const IArea* {
    return index >= 0 && size_t(index) < areas.size() ? areas[size_t(index)].get() : nullptr;
  };
}

AreaLookup areaLookup(IArea* const* areas) {
  return [areas](int index) -> const IArea* {
    return index >= 0 && index < kAreaCount ? areas[index] : nullptr;
  };
}

std::vector<int> calculateMipMaps(const std::vector<int>& areas, int size,
                                  const std::string& prefix, const AreaLookup& areaAt,
                                  IrrlichtDevice* device, const std::wstring& title,
                                  ProgressDialog* progress) {
  const std::vector<std::vector<int>> generations = ancestorGenerations(areas, areaAt);
  const double levels = double(generations.size());
  std::vector<int> built;
  for (size_t level = 0; level < generations.size(); ++level) {
    const std::wstring text = title + L"Processing level " + std::to_wstring(level + 1) + L" of " +
                              std::to_wstring(generations.size()) + L".";
    const std::vector<int>& generation = generations[level];
    for (size_t k = 0; k < generation.size(); ++k) {
      const double fraction = (double(level) + double(k) / double(generation.size())) / levels;
      if (progress != nullptr && progress->renderAll(text.c_str(), fraction, true)) {
        mipMapRecalcCancelled = true;
        return {};
      }
      calculateMipMapLevel(areaAt, generation[k], size, prefix, device);
      built.push_back(generation[k]);
    }
  }
  if (device != nullptr) showState(device, L"Please wait...");
  return built;
}

bool calculateMipMapLevel(const AreaLookup& areaAt, int index, int size, const std::string& prefix,
                          IrrlichtDevice* device) {
  const auto* node = dynamic_cast<const AreaNode*>(areaAt(index));
  if (node == nullptr || device == nullptr || size <= 0 || size > kMaxChildImageEdge) return false;
  video::IVideoDriver* driver = device->getVideoDriver();

  std::vector<Sum> sums(size_t(size) * size_t(size));
  for (const int childIndex : node->getChildren()) {
    const IArea* child = areaAt(childIndex);
    const std::string path = prefix + std::to_string(childIndex) + ".png";
    std::string bytes;
    if (child == nullptr || !readDecodablePng(path, bytes)) continue;
    io::IReadFile* file = device->getFileSystem()->createMemoryReadFile(
        &bytes[0], s32(bytes.size()), io::path(path.c_str()), false);
    if (file == nullptr) continue;
    video::IImage* image = driver->createImageFromFile(file);
    file->drop();
    if (image == nullptr) continue;
    accumulateChild(image, *node, *child, size, sums);
    image->drop();
  }

  video::IImage* out =
      driver->createImage(video::ECF_A8R8G8B8, core::dimension2du(u32(size), u32(size)));
  if (out == nullptr) return false;
  u8* bytes = static_cast<u8*>(compat::imageData(out));
  for (int y = 0; y < size; ++y) {
    u32* row = reinterpret_cast<u32*>(bytes + size_t(y) * out->getPitch());
    for (int x = 0; x < size; ++x) {
      const Sum& s = sums[size_t(y) * size_t(size) + size_t(x)];
      row[x] = s.count == 0
                   ? 0u
                   : video::SColor(255, s.red / s.count, s.green / s.count, s.blue / s.count).color;
    }
  }

  const std::string path = prefix + std::to_string(index) + ".png";
  std::printf("writing: %s\n", path.c_str());
  StringWriteFile file(path.c_str());
  const bool ok = driver->writeImageToFile(out, &file, 0) && saveFileAtomically(path, file.data);
  out->drop();
  return ok;
}
