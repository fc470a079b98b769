/*
 * Copies a directory tree so that a failure while reading or writing leaves the existing target
 * files as they were. FileCopier listens to the tree walk and turns it into a list of source and
 * target pairs and a list of directories. copyFiles then creates the directories, lets CopyJob
 * write every file under a temporary name beside its target, and only when all are complete
 * renames them into place. Each failure goes through rollBack and returns an empty list; success
 * returns the pairs.
 */
#include "FileCopier.h"

#include "FileTree.h"
#include "FileUtils.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

FileCopier::FileCopier(const std::string& targetPath) : m_current(targetPath)
{
    // One trailing slash goes, because names are appended with their own. The root "/" becomes an
    // empty string, so a file "a" below it still gets "/a".
    if (!m_current.empty() && m_current.back() == '/')
        m_current.pop_back();
    std::printf("initpath: %s\n", m_current.c_str());
}

void FileCopier::OnFileRead(const std::string& fullFileName, const std::string& fileName,
                            uint64_t, bool isDirectory)
{
    if (isDirectory)
        return;
    m_files.emplace_back(fullFileName, m_current + "/" + fileName);
    std::printf("toCopy: %s -> %s\n", fullFileName.c_str(), m_files.back().second.c_str());
}

// Follows the walk in the target: from "/t", entering "maps" gives "/t/maps", and ".." leads back
// to "/t". The walk also ends with a ".." for its outermost directory, which leaves m_current
// above the target, so one copier serves one walk only.
void FileCopier::OnDirChange(const std::string& name)
{
    if (name == ".")
        return;
    if (name == "..") {
        const size_t slash = m_current.rfind('/');
        m_current.erase(slash == std::string::npos ? 0 : slash);
        std::printf("prev path: %s\n", m_current.c_str());
        return;
    }
    m_current += "/" + name;
    m_dirs.push_back(m_current);
    std::printf("makepath: %s\n", m_current.c_str());
}

namespace {

class CopyJob {
public:
    CopyJob() : m_buffer(new char[kBufferSize]) {}

    // Copies `source` completely into a new temporary file beside `target`; its name is
    // returned through `temp` (and must not be one of `reserved`, the final names of the copy).
    bool copyToTemp(const std::string& source, const std::string& target,
                    const std::set<std::string>& reserved, std::string& temp)
    {
        // O_NONBLOCK keeps the open from waiting for a writer if the name has become a pipe since
        // the walk; the check of the open descriptor below then refuses it.
        int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        temp.clear();
        if (in < 0) {
            std::fprintf(stderr, "copyFiles: cannot read %s\n", source.c_str());
            return false;
        }
        struct stat st;
        if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
            temp.clear();
            ::close(in);
            return false;
        }
        // The temporary file lies in the target's own folder so that the later rename stays within
        // one file system, where it replaces the target in a single step.
        int out = createTemp(directoryOf(target), reserved, temp);
        if (out < 0) {
            std::fprintf(stderr, "copyFiles: cannot write into %s\n", directoryOf(target).c_str());
            // After a failure this may still hold the last name tried, which can belong to a file
            // made by someone else. It is cleared so that rollBack does not delete that file.
            temp.clear();
            ::close(in);
            return false;
        }
        bool ok = true;
        for (;;) {
            ssize_t n = ::read(in, m_buffer.get(), kBufferSize);
            if (n < 0) {
                // A signal interrupted the read before any data came; it is simply tried again.
                if (errno == EINTR)
                    continue;
                ok = false;
                break;
            }
            if (n == 0)
                break;
            if (!writeAllBytes(out, m_buffer.get(), static_cast<size_t>(n))) {
                ok = false;
                break;
            }
        }
        ::close(in);
        // The sources are deleted once the copy is reported: it must be on the disk by then.
        ok = ::fsync(out) == 0 && ok;
        // The close stands left of the && so that it runs even after an error. Its own result
        // counts too, since some file systems report a failed write only here.
        ok = ::close(out) == 0 && ok;
        if (!ok) {
            std::fprintf(stderr, "copyFiles: copying %s failed\n", source.c_str());
            ::unlink(temp.c_str());
            temp.clear();
        }
        return ok;
    }

private:
    static constexpr size_t kBufferSize = 256 * 1024;

    int createTemp(const std::string& dir, const std::set<std::string>& reserved, std::string& temp)
    {
        const std::string prefix =
            (dir == "/" ? std::string() : dir) + "/.vcopy-" + std::to_string(::getpid()) + "-";
        // Names look like "/t/.vcopy-812-0" for process 812, and the counter runs on through the
        // whole job. O_EXCL makes the open fail on an existing name, such as a leftover of an
        // earlier run; the next number is tried then, while any other error ends the search.
        for (int attempt = 0; attempt < 100000; ++attempt) {
            temp = prefix + std::to_string(m_counter++);
            if (reserved.count(temp))
                continue;
            int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0)
                return fd;
            if (errno != EEXIST)
                return -1;
        }
        return -1;
    }

    std::unique_ptr<char[]> m_buffer;
    unsigned long m_counter = 0;
};

// Undoes what a failed copy wrote: its temporary files, the files it had already put in place
// where nothing stood before, and the directories it created (children first; rmdir leaves any
// directory that still holds something else).
void rollBack(const std::vector<std::string>& temps, const std::vector<std::string>& placed,
              const std::vector<std::string>& createdDirs)
{
    for (const std::string& t : temps)
        if (!t.empty())
            ::unlink(t.c_str());
    for (const std::string& p : placed)
        ::unlink(p.c_str());
    for (auto it = createdDirs.rbegin(); it != createdDirs.rend(); ++it)
        ::rmdir(it->c_str());
}

std::string resolved(const std::string& path)
{
    // Resolves links and ".." and needs the path to exist; a failure gives an empty string.
    char* r = ::realpath(path.c_str(), nullptr);
    if (!r)
        return std::string();
    std::string out(r);
    std::free(r);
    return out;
}

// True when `inner` is the directory `outer` or lies somewhere below it.
bool isSameOrInside(const std::string& inner, const std::string& outer)
{
    const std::string in = resolved(inner), out = resolved(outer);
    if (in.empty() || out.empty())
        return false;
    if (in == out || out == "/")
        return true;
    // The slash test keeps siblings apart: "/data/maps2" begins with "/data/maps", but its
    // character at index 10 is "2".
    return in.size() > out.size() && in.compare(0, out.size(), out) == 0 && in[out.size()] == '/';
}

} // namespace

std::vector<std::pair<std::string, std::string>>
copyFiles(const std::string& sourcePath, const std::string& targetPath,
          const std::function<void(const std::wstring&)>& showStatus)
{
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    // Collects each directory that this call creates, for rollBack. The target is created before
    // the test for nesting because that test can only resolve paths that exist.
    std::vector<std::string> createdDirs;
    if (!makePath(targetPath, &createdDirs)) {
        rollBack({}, {}, createdDirs);
        return Pairs();
    }

    // A target that is the source or lies inside it would be walked as part of the source, and
    // the caller deletes the returned sources: refuse it.
    if (isSameOrInside(targetPath, sourcePath)) {
        std::fprintf(stderr, "copyFiles: %s lies inside %s\n", targetPath.c_str(), sourcePath.c_str());
        rollBack({}, {}, createdDirs);
        return Pairs();
    }

    FileCopier copier(targetPath);
    const bool walked = visitFiles(copier, sourcePath);
    const Pairs& files = copier.getFiles();
    if (!walked || files.empty()) {
        // A tree that could not be read completely must not look copied.
        if (!walked)
            std::fprintf(stderr, "copyFiles: %s could not be read completely\n", sourcePath.c_str());
        rollBack({}, {}, createdDirs);
        return Pairs();
    }
    // Parents come before their children in this list, and directories without files are created
    // as well.
    for (const std::string& dir : copier.getDirectories()) {
        if (!makePath(dir, &createdDirs)) {
            std::fprintf(stderr, "copyFiles: cannot create %s\n", dir.c_str());
            rollBack({}, {}, createdDirs);
            return Pairs();
        }
    }

    std::set<std::string> finals;
    for (const auto& f : files)
        finals.insert(f.second);

    CopyJob job;
    std::vector<std::string> temps(files.size());
    const size_t n = files.size();
    long shown = -1;
    for (size_t i = 0; i < n; ++i) {
        const double f = static_cast<double>(i) / static_cast<double>(n);
        // With 8 files the second one shows 12.5 rounded up to 13%. With 1000 files, numbers 20
        // and 21 both round to 2%, and the frame is drawn once.
        if (f > 0.01 && showStatus) {
            const long percent = static_cast<long>(f * 100.0 + 0.5);
            if (percent != shown) {
                shown = percent;
                showStatus(L"Copying files: " + std::to_wstring(percent) + L"%");
            }
        }
        if (!job.copyToTemp(files[i].first, files[i].second, finals, temps[i])) {
            rollBack(temps, {}, createdDirs);
            return Pairs();
        }
    }

    // Every file is complete: put them in place.
    std::vector<std::string> placed;
    std::set<std::string> folders;
    for (size_t i = 0; i < n; ++i) {
        struct stat st;
        // lstat does not follow links, so a dangling link under the target name counts as
        // something that stood there.
        const bool existed = ::lstat(files[i].second.c_str(), &st) == 0;
        if (::rename(temps[i].c_str(), files[i].second.c_str()) != 0) {
            std::fprintf(stderr, "copyFiles: cannot replace %s\n", files[i].second.c_str());
            rollBack(temps, placed, createdDirs);
            return Pairs();
        }
        // The temporary name no longer exists after the rename; an empty entry makes rollBack skip
        // it.
        temps[i].clear();
        // Only new names are listed. Deleting a replaced file in rollBack would leave nothing at
        // all under its name.
        if (!existed)
            placed.push_back(files[i].second);
        folders.insert(directoryOf(files[i].second));
    }
    // Syncing the folders puts the renames themselves on the disk; the set visits each folder
    // once.
    for (const std::string& dir : folders)
        syncDirectory(dir);
    // The list belongs to the local copier, so the caller receives a copy.
    return files;
}
