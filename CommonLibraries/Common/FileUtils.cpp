#include "FileUtils.h"

#include "RegularFile.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Creates a new temporary file in the folder of `target` and returns its descriptor (-1 on
// failure); `name` receives its path.
int createTemporaryBeside(const std::string& target, std::string* name) {
  const size_t slash = target.find_last_of('/');
  const std::string prefix =
      slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  // Keep the temporary name within the file-name limit of the folder.
  const std::string base = target.substr(prefix.size()).substr(0, 200);
  const std::string pattern = prefix + "." + base + ".tmp-XXXXXX";
  std::vector<char> chars(pattern.begin(), pattern.end());
  chars.push_back('\0');
  // mkostemp creates the file 0600: contents meant for the owner only are never readable by
  // others, not even for a moment.
  const int fd = ::mkostemp(chars.data(), O_CLOEXEC);
  if (fd >= 0) *name = chars.data();
  return fd;
}

}  // namespace

bool readWholeFileCapped(const std::string& path, std::string& bytes, size_t maxBytes,
                         unsigned* mode) {
  bytes.clear();
  const int fd = openRegularFile(path);
  if (fd < 0) return false;
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return false;
  }
  if (mode) *mode = unsigned(st.st_mode & 07777);
  // The size is only a hint (files in /proc report 0, a file may grow): the cap is checked on
  // what is read.
  if (st.st_size > 0) bytes.reserve(size_t(st.st_size) < maxBytes ? size_t(st.st_size) : maxBytes);
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof(buf));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 || (n > 0 && size_t(n) > maxBytes - bytes.size())) {
      ::close(fd);
      bytes.clear();
      return false;
    }
    if (n == 0) break;
    bytes.append(buf, size_t(n));
  }
  ::close(fd);
  return true;
}

bool saveFileAtomically(const std::string& path, const std::string& bytes, int mode) {
  AtomicFileWriter writer;
  return writer.open(path, mode) && writer.write(bytes.data(), bytes.size()) && writer.finish() &&
         writer.commit();
}

AtomicFileWriter::~AtomicFileWriter() { discard(); }

AtomicFileWriter::AtomicFileWriter(AtomicFileWriter&& other) noexcept
    : m_target(std::move(other.m_target)),
      m_temp(std::move(other.m_temp)),
      m_fd(other.m_fd),
      m_ok(other.m_ok) {
  other.m_temp.clear();
  other.m_fd = -1;
  other.m_ok = false;
}

AtomicFileWriter& AtomicFileWriter::operator=(AtomicFileWriter&& other) noexcept {
  if (this != &other) {
    discard();
    m_target = std::move(other.m_target);
    m_temp = std::move(other.m_temp);
    m_fd = other.m_fd;
    m_ok = other.m_ok;
    other.m_temp.clear();
    other.m_fd = -1;
    other.m_ok = false;
  }
  return *this;
}

bool AtomicFileWriter::open(const std::string& path, int mode) {
  discard();
  if (path.empty() || path.back() == '/') return false;

  // A symbolic link keeps pointing at the file it names: that file is replaced.
  m_target = path;
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    const std::string real = realPathOf(path);
    if (!real.empty()) m_target = real;
  }

  mode_t fileMode = 0644;
  if (::stat(m_target.c_str(), &st) == 0) {
    // Never rename over a folder, a device or a pipe.
    if (!S_ISREG(st.st_mode)) return false;
    fileMode = st.st_mode & 07777;
  }
  if (mode >= 0) fileMode = mode_t(mode) & 07777;

  m_fd = createTemporaryBeside(m_target, &m_temp);
  if (m_fd < 0) return false;
  m_ok = ::fchmod(m_fd, fileMode) == 0;
  if (!m_ok) discard();
  return m_ok;
}

bool AtomicFileWriter::write(const void* data, size_t size) {
  m_ok = m_ok && m_fd >= 0 && writeAllBytes(m_fd, data, size);
  return m_ok;
}

bool AtomicFileWriter::finish() {
  if (m_fd < 0) return false;
  m_ok = m_ok && ::fsync(m_fd) == 0;
  m_ok = (::close(m_fd) == 0) && m_ok;
  m_fd = -1;
  return m_ok;
}

bool AtomicFileWriter::commit(bool syncFolder) {
  if (m_fd >= 0 && !finish()) return false;
  if (!m_ok || m_temp.empty() || ::rename(m_temp.c_str(), m_target.c_str()) != 0) {
    discard();
    return false;
  }
  m_temp.clear();
  m_ok = false;
  if (syncFolder) syncDirectory(directoryOf(m_target));
  return true;
}

void AtomicFileWriter::discard() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
  if (!m_temp.empty()) ::unlink(m_temp.c_str());
  m_temp.clear();
  m_ok = false;
}

std::string realPathOf(const std::string& path) {
  char* real = ::realpath(path.c_str(), nullptr);
  if (!real) return std::string();
  std::string result(real);
  std::free(real);
  return result;
}

bool writeAllBytes(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    size -= size_t(n);
  }
  return true;
}

std::string directoryOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string fileNameOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void syncDirectory(const std::string& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

bool isSafeRelativePath(const std::string& target) {
  if (target.empty() || target[0] == '/') return false;
  if (target.find('\\') != std::string::npos) return false;
  size_t start = 0;
  while (start <= target.size()) {
    size_t end = target.find('/', start);
    if (end == std::string::npos) end = target.size();
    if (target.compare(start, end - start, "..") == 0) return false;
    start = end + 1;
  }
  return true;
}

bool isSafePathComponent(const std::string& name) {
  constexpr size_t kMaxNameBytes = 255;  // NAME_MAX of the usual file systems
  if (name.empty() || name.size() > kMaxNameBytes || name == ".") return false;
  if (name.find("..") != std::string::npos) return false;
  for (const char c : name) {
    const unsigned char b = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || b < 0x20 || b == 0x7F) return false;
  }
  return true;
}

int FilePlacing::renameNoReplace(const std::string& from, const std::string& to) const {
  return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
}

int FilePlacing::link(const std::string& from, const std::string& to) const {
  return ::link(from.c_str(), to.c_str());
}

int FilePlacing::unlink(const std::string& path) const { return ::unlink(path.c_str()); }

void FilePlacing::beforePlacing(const std::string&) const {}

namespace {

const FilePlacing systemPlacing;
// Null while no guard stands in; read from any thread that keeps a backup.
std::atomic<const FilePlacing*> placingInUse{nullptr};

const FilePlacing& currentPlacing() {
  const FilePlacing* placing = placingInUse.load();
  return placing ? *placing : systemPlacing;
}

// Whether the file system does not offer the call at all (rather than refusing this name).
bool notOfferedHere(int error) {
  return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == EPERM;
}

// Removes `name`, keeping the errno of the failure that made it go.
void removeKeepingErrno(const std::string& name) {
  const int error = errno;
  ::unlink(name.c_str());
  errno = error;
}

// Copies the regular file `from` into `to`, which is created here and must not exist, with
// the permission `mode`, and syncs it. Nothing is left under `to` when this fails.
bool copyIntoNewFile(const std::string& from, const std::string& to, mode_t mode) {
  const int in = openRegularFile(from);
  if (in < 0) return false;
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (out < 0) {
    const int error = errno;
    ::close(in);
    errno = error;
    return false;
  }
  bool ok = ::fchmod(out, mode & 07777) == 0;
  char buf[65536];
  while (ok) {
    const ssize_t n = ::read(in, buf, sizeof(buf));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    ok = writeAllBytes(out, buf, size_t(n));
  }
  ok = ok && ::fsync(out) == 0;
  int error = errno;
  ok = ::close(out) == 0 && ok;
  if (ok) error = 0;
  ::close(in);
  errno = error;
  if (!ok) removeKeepingErrno(to);
  return ok;
}

}  // namespace

ScopedFilePlacing::ScopedFilePlacing(const FilePlacing& placing)
    : m_previous(placingInUse.exchange(&placing)) {}

ScopedFilePlacing::~ScopedFilePlacing() { placingInUse.store(m_previous); }

static std::string numberedBackupName(const std::string& path, int n) {
  return n == 0 ? path + ".bak" : path + "." + std::to_string(n) + ".bak";
}

bool renameWithoutReplacing(const std::string& from, const std::string& to) {
  const FilePlacing& placing = currentPlacing();
  if (placing.renameNoReplace(from, to) == 0) return true;
  if (!notOfferedHere(errno)) return false;
  // A file system without the refusing rename: a link cannot replace either, nor can a file
  // created exclusively.
  struct stat st;
  if (::lstat(from.c_str(), &st) != 0) return false;
  if (!S_ISREG(st.st_mode)) {
    errno = EOPNOTSUPP;
    return false;
  }
  if (placing.link(from, to) != 0) {
    if (!notOfferedHere(errno)) return false;
    // The old name goes only once the copy is on the disk.
    if (!copyIntoNewFile(from, to, st.st_mode)) return false;
  }
  if (placing.unlink(from) == 0) return true;
  // Under both names the file would not have moved: a caller writing over the old name next
  // could take the new one for a backup of it.
  removeKeepingErrno(to);
  return false;
}

// Places something under the first backup name of `path` that nobody holds: `place` is tried
// with each name in turn and fails with EEXIST where the name is taken. The name used; empty
// when every name is taken or `place` failed otherwise.
template <typename Place>
static std::string placeUnderFreeBackupName(const std::string& path, Place place) {
  for (int n = 0; n <= MAX_BACKUPS; ++n) {
    const std::string name = numberedBackupName(path, n);
    currentPlacing().beforePlacing(name);
    if (place(name)) {
      syncDirectory(directoryOf(name));
      return name;
    }
    if (errno != EEXIST && errno != ENOTEMPTY) break;
  }
  return std::string();
}

std::string writeNewBackup(const std::string& path, const std::string& bytes, int mode) {
  // The bytes are written and synced under a temporary name first, so a backup is never seen
  // half written.
  std::string temp;
  const int fd = createTemporaryBeside(path, &temp);
  if (fd < 0) return std::string();
  bool ok = ::fchmod(fd, mode_t(mode) & 07777) == 0 && writeAllBytes(fd, bytes.data(), bytes.size()) &&
            ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  std::string backup;
  if (ok)
    backup = placeUnderFreeBackupName(
        path, [&](const std::string& name) { return renameWithoutReplacing(temp, name); });
  if (backup.empty()) ::unlink(temp.c_str());
  return backup;
}

std::string moveToNewBackup(const std::string& path) {
  return placeUnderFreeBackupName(
      path, [&](const std::string& name) { return renameWithoutReplacing(path, name); });
}

// Whether the regular file `name` holds exactly `bytes`; read piece by piece, so a large file is
// never held twice.
static bool holdsBytes(const std::string& name, const std::string& bytes) {
  const int fd = openRegularFile(name);
  if (fd < 0) return false;
  struct stat st;
  bool same = ::fstat(fd, &st) == 0 && uint64_t(st.st_size) == bytes.size();
  char buf[65536];
  size_t at = 0;
  while (same) {
    const ssize_t n = ::read(fd, buf, sizeof(buf));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      same = n == 0 && at == bytes.size();
      break;
    }
    same = size_t(n) <= bytes.size() - at && bytes.compare(at, size_t(n), buf, size_t(n)) == 0;
    at += size_t(n);
  }
  ::close(fd);
  return same;
}

bool keepBytesAsBackup(const std::string& path, const std::string& bytes, unsigned mode,
                       std::string* kept) {
  if (kept) kept->clear();
  // A file set aside again unchanged (it is read at every start until it is replaced) keeps its
  // one backup instead of a new copy each time.
  struct stat st;
  for (int n = 0; n <= MAX_BACKUPS; ++n) {
    const std::string name = numberedBackupName(path, n);
    if (::lstat(name.c_str(), &st) != 0) break;
    if (S_ISREG(st.st_mode) && holdsBytes(name, bytes)) {
      if (kept) *kept = name;
      return true;
    }
  }
  const std::string backup = writeNewBackup(path, bytes, int(mode));
  if (!backup.empty() && kept) *kept = backup;
  return !backup.empty();
}

bool keepAsBackup(const std::string& path, size_t maxBytes, std::string* kept) {
  if (kept) kept->clear();
  std::string bytes;
  unsigned mode = 0600;
  if (readWholeFileCapped(path, bytes, maxBytes, &mode)) return keepBytesAsBackup(path, bytes, mode, kept);
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  const std::string backup = moveToNewBackup(path);
  if (!backup.empty() && kept) *kept = backup;
  return !backup.empty();
}
