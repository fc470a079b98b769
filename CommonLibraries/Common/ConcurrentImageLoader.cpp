#include "ConcurrentImageLoader.h"

#include "MutexLock.h"
#include "Threading.h"
#include "Timing.h"

#include <irrlicht.h>

#include <cstdio>
#include <list>
#include <utility>
#include <vector>

using namespace irr;

class ConcurrentImageLoaderPrivate {
 public:
  struct LoadInfo {
    std::string path;  // absolute
    ConcurrentImageLoader::ImageCallback callback;
    video::IImage* img = nullptr;
  };

  explicit ConcurrentImageLoaderPrivate(IrrlichtDevice* d) : device(d), driver(d->getVideoDriver()) {
    pthread_mutex_init(&m, nullptr);
  }

  ~ConcurrentImageLoaderPrivate() {
    for (std::list<LoadInfo>* list : {&toLoad, &loaded}) {
      for (LoadInfo& info : *list) {
        if (info.img) info.img->drop();
      }
    }
    pthread_mutex_destroy(&m);
  }

  static void* threadMain(void* self);
  void run();
  std::string absolutePath(const std::string& path) const;

  IrrlichtDevice* device;
  video::IVideoDriver* driver;
  Thread t;
  bool threadStarted = false;  // main thread only
  Mutex m;
  bool mustExit = false;       // guarded by m
  std::list<LoadInfo> toLoad;  // guarded by m
  std::list<LoadInfo> loaded;  // guarded by m
};

void* ConcurrentImageLoaderPrivate::threadMain(void* self) {
  static_cast<ConcurrentImageLoaderPrivate*>(self)->run();
  return nullptr;
}

void ConcurrentImageLoaderPrivate::run() {
  std::list<LoadInfo> batch;
  bool exit = false;
  while (!exit) {
    {
      MutexLock lock(m);
      exit = mustExit;
      loaded.splice(loaded.end(), batch);
      if (!exit) batch.splice(batch.end(), toLoad);
    }
    if (exit) break;
    const bool idle = batch.empty();
    // Only the decoding touches the engine here: the file system and the image loaders.
    for (LoadInfo& info : batch) {
      {
        // A loader being destroyed does not wait for the rest of a long batch.
        MutexLock lock(m);
        if (mustExit) break;
      }
      info.img = driver->createImageFromFile(io::path(info.path.c_str()));
    }
    if (idle) {
      delay(10);
    }
  }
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

ConcurrentImageLoader::ConcurrentImageLoader(IrrlichtDevice* device) : p(new ConcurrentImageLoaderPrivate(device)) {
  p->threadStarted = createThread(p->t, &ConcurrentImageLoaderPrivate::threadMain, p, true, 0);
  if (!p->threadStarted) {
    std::fprintf(stderr, "ConcurrentImageLoader: no loader thread; images are decoded on the main thread.\n");
  }
}

ConcurrentImageLoader::~ConcurrentImageLoader() {
  if (p->threadStarted) {
    {
      MutexLock lock(p->m);
      p->mustExit = true;
    }
    pthread_join(p->t, nullptr);
  }
  delete p;
}

void ConcurrentImageLoader::loadImage(const std::string& path, ImageCallback callback) {
  ConcurrentImageLoaderPrivate::LoadInfo info;
  info.path = p->absolutePath(path);
  info.callback = std::move(callback);
  std::list<ConcurrentImageLoaderPrivate::LoadInfo> one;
  one.push_back(std::move(info));
  MutexLock lock(p->m);
  p->toLoad.splice(p->toLoad.end(), one);
}

void ConcurrentImageLoader::loadTexture(const std::string& path, TextureCallback callback) {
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
  });
}

void ConcurrentImageLoader::update() {
  std::list<ConcurrentImageLoaderPrivate::LoadInfo> ready;
  {
    MutexLock lock(p->m);
    ready.splice(ready.end(), p->loaded);
    if (!p->threadStarted) {
      ready.splice(ready.end(), p->toLoad);
    }
  }
  if (!p->threadStarted) {
    for (auto& info : ready) {
      info.img = p->driver->createImageFromFile(io::path(info.path.c_str()));
    }
  }
  for (auto& info : ready) {
    video::IImage* img = info.img;
    info.img = nullptr;  // the callback owns it now
    if (info.callback) {
      info.callback(img);
    } else if (img) {
      img->drop();
    }
  }
}
