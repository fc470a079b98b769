#include "ConcurrentImageLoader.h"

#include "FileUtils.h"
#include "Threading.h"

#include <irrlicht.h>

#include <condition_variable>
#include <cstdio>
#include <list>
#include <mutex>
#include <utility>
#include <vector>

using namespace irr;

namespace {

// Larger files are no images the program shows; they are refused before memory is taken.
constexpr size_t kMaxImageFileBytes = 64u * 1024u * 1024u;

}  // namespace

class ConcurrentImageLoaderPrivate {
 public:
  struct LoadInfo {
    std::string path;  // absolute
    ConcurrentImageLoader::ImageCallback callback;
    ImageLimits limits;
    std::string bytes;  // the whole file, read by the worker
    bool read = false;  // whether the bytes could be read
  };

  explicit ConcurrentImageLoaderPrivate(IrrlichtDevice* d)
      : device(d), driver(d->getVideoDriver()) {}

  static void* threadMain(void* self);
  void run();
  std::string absolutePath(const std::string& path) const;
  // Main thread only: the engine's decoders and reference counts are not thread-safe.
  video::IImage* decode(LoadInfo& info) const;

  IrrlichtDevice* device;
  video::IVideoDriver* driver;
  Thread t;
  bool threadStarted = false;  // main thread only
  std::mutex m;
  std::condition_variable wake;  // work queued or exit asked
  bool mustExit = false;       // guarded by m
  std::list<LoadInfo> toLoad;  // guarded by m
  std::list<LoadInfo> loaded;  // guarded by m
};

void* ConcurrentImageLoaderPrivate::threadMain(void* self) {
  static_cast<ConcurrentImageLoaderPrivate*>(self)->run();
  return nullptr;
}

void ConcurrentImageLoaderPrivate::run() {
  // The worker touches no engine object: it only reads the files' bytes with POSIX calls.
  std::unique_lock<std::mutex> lock(m);
  for (;;) {
    wake.wait(lock, [this] { return mustExit || !toLoad.empty(); });
    if (mustExit) return;
    std::list<LoadInfo> one;
    one.splice(one.end(), toLoad, toLoad.begin());
    lock.unlock();
    LoadInfo& info = one.front();
    info.read = readWholeFileCapped(info.path, info.bytes, kMaxImageFileBytes);
    lock.lock();
    loaded.splice(loaded.end(), one);
  }
}

video::IImage* ConcurrentImageLoaderPrivate::decode(LoadInfo& info) const {
  if (!info.read) {
    info.read = readWholeFileCapped(info.path, info.bytes, kMaxImageFileBytes);
    if (!info.read) return nullptr;
  }
  if (info.bytes.empty()) return nullptr;
  const std::string refusal = checkImageHeader(reinterpret_cast<const unsigned char*>(info.bytes.data()),
                                               info.bytes.size(), info.limits);
  if (!refusal.empty()) {
    std::fprintf(stderr, "Image %s refused: %s\n", info.path.c_str(), refusal.c_str());
    std::string().swap(info.bytes);
    return nullptr;
  }
  // The file name picks the decoder, as it would for the file on disk.
  io::IReadFile* file = device->getFileSystem()->createMemoryReadFile(
      &info.bytes[0], s32(info.bytes.size()), io::path(info.path.c_str()), false);
  if (!file) return nullptr;
  video::IImage* img = driver->createImageFromFile(file);
  file->drop();
  std::string().swap(info.bytes);
  return img;
}

// Relative paths are resolved on the main thread, against the working directory of the moment
// of the request. The engine's own resolution is used for files that exist so the texture names
// agree with the engine's; for a missing file it would return the longest existing prefix, so
// that path is joined and cleaned up here.
std::string ConcurrentImageLoaderPrivate::absolutePath(const std::string& path) const {
  io::IFileSystem* fs = device->getFileSystem();
  const io::path given(path.c_str());
  if (fs->existFile(given)) {
    return fs->getAbsolutePath(given).c_str();
  }
  std::string joined = path;
  if (joined.empty() || joined[0] != '/') {
    joined = std::string(fs->getWorkingDirectory().c_str()) + "/" + joined;
  }
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= joined.size()) {
    size_t slash = joined.find('/', start);
    if (slash == std::string::npos) slash = joined.size();
    const std::string part = joined.substr(start, slash - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = slash + 1;
  }
  std::string result;
  for (const std::string& part : parts) result += "/" + part;
  return result.empty() ? "/" : result;
}

ConcurrentImageLoader::ConcurrentImageLoader(IrrlichtDevice* device)
    : p(new ConcurrentImageLoaderPrivate(device)) {
  p->threadStarted = createThread(p->t, &ConcurrentImageLoaderPrivate::threadMain, p, true, 0);
  if (!p->threadStarted) {
    std::fprintf(stderr,
                 "ConcurrentImageLoader: no loader thread; images are read on the main thread.\n");
  }
}

ConcurrentImageLoader::~ConcurrentImageLoader() {
  if (p->threadStarted) {
    {
      std::lock_guard<std::mutex> lock(p->m);
      p->mustExit = true;
    }
    p->wake.notify_one();
    pthread_join(p->t, nullptr);
  }
  delete p;
}

void ConcurrentImageLoader::loadImage(const std::string& path, ImageCallback callback,
                                      const ImageLimits& limits) {
  ConcurrentImageLoaderPrivate::LoadInfo info;
  info.path = p->absolutePath(path);
  info.limits = limits;
  info.callback = std::move(callback);
  std::list<ConcurrentImageLoaderPrivate::LoadInfo> one;
  one.push_back(std::move(info));
  {
    std::lock_guard<std::mutex> lock(p->m);
    p->toLoad.splice(p->toLoad.end(), one);
  }
  p->wake.notify_one();
}

void ConcurrentImageLoader::loadTexture(const std::string& path, TextureCallback callback,
                                        const ImageLimits& limits) {
  const std::string absolute = p->absolutePath(path);
  video::IVideoDriver* driver = p->driver;
  if (video::ITexture* tex = driver->findTexture(io::path(absolute.c_str()))) {
    callback(tex);
    return;
  }
  if (video::ITexture* tex = driver->findTexture(io::path(path.c_str()))) {
    callback(tex);
    return;
  }
  loadImage(absolute, [driver, absolute, callback](video::IImage* img) {
    if (img == nullptr) {
      callback(nullptr);
      return;
    }
    // An earlier request for the same file may have made the texture meanwhile.
    const io::path name(absolute.c_str());
    video::ITexture* tex = driver->findTexture(name);
    if (tex == nullptr) {
      tex = driver->addTexture(name, img);
    }
    img->drop();
    callback(tex);
  }, limits);
}

void ConcurrentImageLoader::update() {
  std::list<ConcurrentImageLoaderPrivate::LoadInfo> ready;
  {
    std::lock_guard<std::mutex> lock(p->m);
    ready.splice(ready.end(), p->loaded);
    if (!p->threadStarted) {
      ready.splice(ready.end(), p->toLoad);
    }
  }
  for (auto& info : ready) {
    video::IImage* img = p->decode(info);  // the callback owns it now
    if (info.callback) {
      info.callback(img);
    } else if (img) {
      img->drop();
    }
  }
}
