#ifndef FILEUTILS_H_INCLUDED
#define FILEUTILS_H_INCLUDED

#include <cstddef>
#include <string>

// Reading a whole file with a cap, and saving a file safely (write to a temporary file in the
// same folder, sync it, rename it over the old one, sync the folder). Every reader and writer of
// the program's files goes through these.

// Reads the whole regular file `path` into `bytes`. False (and `bytes` empty) when it cannot be
// opened, is no regular file (a folder, a pipe or a device never blocks the caller), cannot be
// read, or holds more than `maxBytes`. `mode`, when given, receives its permission bits.
bool readWholeFileCapped(const std::string& path, std::string& bytes, size_t maxBytes,
                         unsigned* mode = nullptr);

// Replaces the file `path` by one that holds exactly `bytes`, so that a crash or power loss
// leaves either the old or the new file, never a part. A symbolic link stays and the file it
// names is replaced. The new file gets `mode` when it is not negative, else the permission of the
// file it replaces, else 0644; it is never readable by others before it has that mode. Nothing
// but a regular file (or a missing one) is replaced. False, with the old file untouched and no
// temporary file left, on any failure.
bool saveFileAtomically(const std::string& path, const std::string& bytes, int mode = -1);

// The steps of saveFileAtomically for a writer that streams its bytes or puts several files in
// place together: open() creates the temporary file beside the target, finish() syncs and closes
// it, commit() renames it over the target. A writer destroyed before commit() removes its
// temporary file.
class AtomicFileWriter {
 public:
  AtomicFileWriter() = default;
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;
  AtomicFileWriter(AtomicFileWriter&& other) noexcept;
  AtomicFileWriter& operator=(AtomicFileWriter&& other) noexcept;

  // Mode and link handling as in saveFileAtomically. False when the target cannot be replaced
  // or no temporary file can be made.
  bool open(const std::string& path, int mode = -1);
  bool write(const void* data, size_t size);
  // Syncs and closes the temporary file; false when its bytes may not be on the disk.
  bool finish();
  // Renames the finished file over the target and syncs the folder (unless `syncFolder` is
  // false: a caller putting many files in place syncs each folder once).
  bool commit(bool syncFolder = true);
  // Removes the temporary file; the target stays as it was.
  void discard();

  // The file that commit() replaces (a symbolic link's target).
  const std::string& target() const { return m_target; }

 private:
  std::string m_target;
  std::string m_temp;
  int m_fd = -1;
  bool m_ok = false;
};

// Backups of a file are named "<path>.bak", then "<path>.1.bak", "<path>.2.bak", ... up to
// MAX_BACKUPS. Each is placed under the first of these names that nobody holds at the moment it
// is placed, by a call that refuses a name taken meanwhile: a backup never replaces a file.
constexpr int MAX_BACKUPS = 999;

// Writes `bytes` as a new backup of `path` (with permission `mode`, synced), under the first free
// backup name. Its path; empty when every name is taken or it could not be written.
std::string writeNewBackup(const std::string& path, const std::string& bytes, int mode);

// Moves `path` itself (a file, or a folder) to the first free backup name. Its new path; empty
// when it could not be moved.
std::string moveToNewBackup(const std::string& path);

// Keeps the file `path`, which could not be used, as a backup before anything replaces it: a
// copy (writeNewBackup with its mode) when it is a regular file of at most `maxBytes` that can be
// read, else the file itself is moved (moveToNewBackup). A file equal to one of its backups
// already there keeps that one. `kept` receives the backup's path. False when neither worked, no
// name was free or `path` is no regular file (a folder is never moved); the caller must then not
// write over `path`.
bool keepAsBackup(const std::string& path, size_t maxBytes, std::string* kept = nullptr);
// keepAsBackup of a file whose bytes and permission the caller has read already (a large file
// is not read twice).
bool keepBytesAsBackup(const std::string& path, const std::string& bytes, unsigned mode,
                       std::string* kept = nullptr);

// Renames `from` to `to` only while nothing is at `to`: a file appearing there meanwhile is never
// replaced. False (errno EEXIST when the name is taken) on any failure. Where the file system
// cannot refuse within the rename, a regular file is linked under the new name and unlinked
// from the old one; where it cannot link either (FAT, exFAT, some network mounts), the file is
// copied into `to` created exclusively, synced, and only then removed under `from`. A copy that
// fails is removed again and `from` stays; a folder is then not moved.
bool renameWithoutReplacing(const std::string& from, const std::string& to);

// The file system calls by which renameWithoutReplacing places a file, each 0 or -1 with errno,
// and the moment just before a backup is placed under a name. The system's own are used unless
// a ScopedFilePlacing stands in for them: tests make a name appear or a file system refuse a call.
class FilePlacing {
 public:
  virtual ~FilePlacing() = default;
  // renameat2 with RENAME_NOREPLACE.
  virtual int renameNoReplace(const std::string& from, const std::string& to) const;
  virtual int link(const std::string& from, const std::string& to) const;
  // Removes the name the file was placed from, once it is under its new one.
  virtual int unlink(const std::string& path) const;
  // Called with each backup name just before a backup is placed under it.
  virtual void beforePlacing(const std::string& name) const;
};

// Puts `placing` in place of the system's calls for the guard's lifetime (the one before comes
// back at its end, also when a test fails in between).
class ScopedFilePlacing {
 public:
  explicit ScopedFilePlacing(const FilePlacing& placing);
  ~ScopedFilePlacing();
  ScopedFilePlacing(const ScopedFilePlacing&) = delete;
  ScopedFilePlacing& operator=(const ScopedFilePlacing&) = delete;

 private:
  const FilePlacing* m_previous;
};

// The absolute path with every link and "." or ".." resolved; empty when it does not exist.
std::string realPathOf(const std::string& path);

// Whether a target named by a document (a link, an image) may be opened: a relative path
// without ".." components and without backslashes. Anything else could reach files outside
// the folder of the documents.
bool isSafeRelativePath(const std::string& target);

// Whether a name taken from a file (a vendor, a package) may become one component of a path
// the program writes or deletes: not empty, at most 255 bytes, no "/" or backslash, no "..",
// not ".", no control bytes. Anything else could name a file outside the intended folder.
bool isSafePathComponent(const std::string& name);

// Writes all `size` bytes to the open descriptor, going on after short and interrupted
// writes; false on any other failure.
bool writeAllBytes(int fd, const void* data, size_t size);

// The folder part of a path: "." when it names no folder, "/" for a file in the root.
std::string directoryOf(const std::string& path);
// The last component of the path: what follows its last "/", the whole path without one.
std::string fileNameOf(const std::string& path);

// Makes a finished rename in the folder durable. A failure here can no longer undo the
// rename, so it is not reported.
void syncDirectory(const std::string& dir);

#endif
