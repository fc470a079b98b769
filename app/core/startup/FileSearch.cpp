/*
 * Tests whether files can be opened and searches for one by name through neighbouring folders. The
 * search resolves each folder to an absolute path, tests for the file there and only then
 * descends, passing that path on as the base for the next level.
 */
#include "startup/FileSearch.h"

#include "DirectoryListing.h"

#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool fileExist(const std::string& path)
{
    return fexists(path.c_str());
}

bool fexists(const char* path)
{
    if (!path || !*path)
        return false;
    // O_NONBLOCK: opening a named pipe for reading must not wait for a writer.
    int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat st;
    // Needed because opening a directory for reading succeeds too.
    bool ok = ::fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode);
    ::close(fd);
    return ok;
}

namespace {

// The folder `folder` seen from `base` (empty: the working directory), resolved the way a
// change of directory would resolve it; empty when it is not an enterable directory.
std::string enterFolder(const std::string& base, const std::string& folder)
{
    std::string joined = (base.empty() || (!folder.empty() && folder[0] == '/'))
                             ? folder
                             : DirectoryListing::join(base, folder);
    if (joined.empty())
        return std::string();
    // With a null buffer, realpath allocates the result, which must be freed here.
    char* resolved = ::realpath(joined.c_str(), nullptr);
    if (!resolved)
        return std::string();
    std::string dir(resolved);
    std::free(resolved);
    struct stat st;
    // Execute permission on a directory is the right to enter it.
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || ::access(dir.c_str(), X_OK) != 0)
        return std::string();
    return dir;
}

bool searchIn(std::string& result, const std::string& name, const std::string& base,
              const std::string& folder, int depth, bool flag)
{
    if (depth <= 0)
        return false;
    const std::string dir = enterFolder(base, folder);
    if (dir.empty())
        return false;

    if (fileExist(DirectoryListing::join(dir, name))) {
        // Written only on success; a failed search leaves the caller's string alone.
        result = dir;
        return true;
    }
    // The last level needs no listing, as its children would return at once with depth 0.
    if (depth == 1)
        return false;

    DirectoryListing listing;
    listing.read(dir);
    // Visited folders are not remembered, so one may be searched repeatedly; the falling depth
    // alone ends the recursion.
    for (const DirectoryListing::Entry& e : listing.entries()) {
        if (!e.isDirectory)
            continue;
        if (searchIn(result, name, dir, e.name, depth - 1, flag))
            return true;
    }
    return false;
}

} // namespace

bool FileSearch(std::string& result, const std::string& name, const std::string& folder,
                int depth, bool flag)
{
    if (name.empty())
        return false;
    return searchIn(result, name, std::string(), folder, depth, flag);
}
