#include "FileTree.h"

#include "DirectoryListing.h"
#include "FileUtils.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <iomanip>
#include <locale>
#include <sstream>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <utility>

namespace {

using DirId = std::pair<dev_t, ino_t>;

// `ancestors` holds the directories on the way down; a directory met again (possible through
// bind mounts even without links) is not entered a second time.
bool walk(IFileOperator& op, const std::string& path, std::vector<DirId>& ancestors)
{
    DirectoryListing listing;
    bool complete = listing.read(path);
    if (listing.entries().empty())
        return false; // could not be opened: the visitor hears nothing of it
    ancestors.emplace_back(listing.device(), listing.inode());

    for (const DirectoryListing::Entry& e : listing.entries()) {
        const std::string full = DirectoryListing::join(path, e.name);
        op.OnFileRead(full, e.name, e.size, e.isDirectory);
        if (!e.isDirectory || e.isLink || e.name == "..")
            continue;
        bool seen = false;
        for (const DirId& a : ancestors)
            seen = seen || (a.first == e.device && a.second == e.inode);
        if (seen)
            continue;
        op.OnDirChange(e.name);
        if (!walk(op, full, ancestors)) {
            complete = false;
        }
    }

    ancestors.pop_back();
    op.OnDirChange("..");
    return complete;
}

} // namespace

bool visitFiles(IFileOperator& op, const std::string& path)
{
    std::string dir = path;
    if (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    if (dir.empty())
        return false;
    std::vector<DirId> ancestors;
    return walk(op, dir, ancestors);
}

bool makeDirectory(const std::string& path)
{
    return !path.empty() && ::mkdir(path.c_str(), 0770) == 0;
}

static bool isDirectory(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool makePath(const std::string& path, std::vector<std::string>* created)
{
    if (path.empty())
        return false;
    // Every prefix that ends at a "/" (and the whole path) is created in turn, from the top.
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != '/')
            continue;
        std::string prefix = path.substr(0, i);
        if (prefix == "/" || (i < path.size() && i > 0 && path[i - 1] == '/'))
            continue; // repeated separators
        if (::mkdir(prefix.c_str(), 0770) == 0) {
            if (created)
                created->push_back(prefix);
        }
    }
    return isDirectory(path);
}

uint64_t getFileSystemBlockSize(const std::string& path)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || st.st_blksize <= 0)
        return 4096;
    return static_cast<uint64_t>(st.st_blksize);
}

bool getFileSystemSpace(const std::string& path, uint64_t& available, uint64_t& total)
{
    struct statvfs st;
    if (::statvfs(path.c_str(), &st) != 0)
        return false;
    // Both counts are in fragments (f_frsize); f_bsize is only the preferred I/O size.
    available = uint64_t(st.f_frsize) * uint64_t(st.f_bavail);
    total = uint64_t(st.f_frsize) * uint64_t(st.f_blocks);
    return true;
}
