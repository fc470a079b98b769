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

    // Copies `source` completely into a finished temporary file beside `target`, ready for
    // commit().
    bool copyToTemp(const std::string& source, const std::string& target, AtomicFileWriter& out)
    {
        int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        if (in < 0) {
            std::fprintf(stderr, "copyFiles: cannot read %s\n", source.c_str());
            return false;
        }
        struct stat st;
        if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(in);
            return false;
        }
        if (!out.open(target)) {
            std::fprintf(stderr, "copyFiles: cannot write %s\n", target.c_str());
            ::close(in);
            return false;
        }
        bool ok = true;
        for (;;) {
            ssize_t n = ::read(in, m_buffer.get(), kBufferSize);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                ok = false;
                break;
            }
            if (n == 0)
                break;
            if (!out.write(m_buffer.get(), static_cast<size_t>(n))) {
                ok = false;
                break;
            }
        }
        ::close(in);
        // The sources are deleted once the copy is reported: it must be on the disk by then.
        ok = out.finish() && ok;
        if (!ok) {
            std::fprintf(stderr, "copyFiles: copying %s failed\n", source.c_str());
            out.discard();
        }
        return ok;
    }

private:
    static constexpr size_t kBufferSize = 256 * 1024;

    std::unique_ptr<char[]> m_buffer;
};

// Undoes what a failed copy wrote: its temporary files, the files it had already put in place
// where nothing stood before, and the directories it created (children first; rmdir leaves any
// directory that still holds something else).
void rollBack(std::vector<AtomicFileWriter>& temps, const std::vector<std::string>& placed,
              const std::vector<std::string>& createdDirs)
{
    for (AtomicFileWriter& t : temps)
        t.discard();
    for (const std::string& p : placed)
        ::unlink(p.c_str());
    for (auto it = createdDirs.rbegin(); it != createdDirs.rend(); ++it)
        ::rmdir(it->c_str());
}

// True when `inner` is the directory `outer` or lies somewhere below it.
bool isSameOrInside(const std::string& inner, const std::string& outer)
{
    const std::string in = realPathOf(inner), out = realPathOf(outer);
    if (in.empty() || out.empty())
        return false;
    if (in == out || out == "/")
        return true;
    return in.size() > out.size() && in.compare(0, out.size(), out) == 0 && in[out.size()] == '/';
}

} // namespace

std::vector<std::pair<std::string, std::string>>
copyFiles(const std::string& sourcePath, const std::string& targetPath,
          const std::function<void(const std::wstring&)>& showStatus)
{
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    std::vector<AtomicFileWriter> noTemps;
    std::vector<std::string> createdDirs;
    if (!makePath(targetPath, &createdDirs)) {
        rollBack(noTemps, {}, createdDirs);
        return Pairs();
    }

    // A target that is the source or lies inside it would be walked as part of the source, and
    // the caller deletes the returned sources: refuse it.
    if (isSameOrInside(targetPath, sourcePath)) {
        std::fprintf(stderr, "copyFiles: %s lies inside %s\n", targetPath.c_str(), sourcePath.c_str());
        rollBack(noTemps, {}, createdDirs);
        return Pairs();
    }

    FileCopier copier(targetPath);
    const bool walked = visitFiles(copier, sourcePath);
    const Pairs& files = copier.getFiles();
    if (!walked || files.empty()) {
        // A tree that could not be read completely must not look copied.
        if (!walked)
            std::fprintf(stderr, "copyFiles: %s could not be read completely\n", sourcePath.c_str());
        rollBack(noTemps, {}, createdDirs);
        return Pairs();
    }
    for (const std::string& dir : copier.getDirectories()) {
        if (!makePath(dir, &createdDirs)) {
            std::fprintf(stderr, "copyFiles: cannot create %s\n", dir.c_str());
            rollBack(noTemps, {}, createdDirs);
            return Pairs();
        }
    }

    CopyJob job;
    std::vector<AtomicFileWriter> temps(files.size());
    const size_t n = files.size();
    long shown = -1;
    for (size_t i = 0; i < n; ++i) {
        const double f = static_cast<double>(i) / static_cast<double>(n);
        if (f > 0.01 && showStatus) {
            const long percent = static_cast<long>(f * 100.0 + 0.5);
            if (percent != shown) {
                shown = percent;
                showStatus(L"Copying files: " + std::to_wstring(percent) + L"%");
            }
        }
        if (!job.copyToTemp(files[i].first, files[i].second, temps[i])) {
            rollBack(temps, {}, createdDirs);
            return Pairs();
        }
    }

    // Every file is complete: put them in place.
    std::vector<std::string> placed;
    std::set<std::string> folders;
    for (size_t i = 0; i < n; ++i) {
        struct stat st;
        const std::string target = temps[i].target();
        const bool existed = ::lstat(target.c_str(), &st) == 0;
        if (!temps[i].commit(false)) {
            std::fprintf(stderr, "copyFiles: cannot replace %s\n", files[i].second.c_str());
            rollBack(temps, placed, createdDirs);
            return Pairs();
        }
        if (!existed)
            placed.push_back(target);
        folders.insert(directoryOf(target));
    }
    for (const std::string& dir : folders)
        syncDirectory(dir);
    return files;
}
