/*
 * Reads a directory through a single descriptor: its identity and every entry are looked up
 * relative to that, so a path renamed meanwhile cannot mix two directories. Entries are gathered,
 * then sorted, then headed by "..". A failure before the loop leaves the list without even "..",
 * so an empty list means nothing could be opened.
 */
#include "DirectoryListing.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::string DirectoryListing::join(const std::string& dir, const std::string& name)
{
    if (dir.empty())
        return name;
    if (dir.back() == '/')
        return dir + name;
    return dir + "/" + name;
}

bool DirectoryListing::read(const std::string& path)
{
    m_entries.clear();
    m_device = 0;
    m_inode = 0;

    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat self;
    if (::fstat(fd, &self) != 0) {
        ::close(fd);
        return false;
    }
    // On success the stream owns fd, and closedir closes both.
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return false;
    }
    m_device = self.st_dev;
    m_inode = self.st_ino;

    bool complete = true;
    for (;;) {
        // readdir returns null at the end and on errors alike; only an errno cleared beforehand
        // tells them apart.
        errno = 0;
        struct dirent* de = ::readdir(dir);
        if (!de) {
            if (errno != 0)
                complete = false;
            break;
        }
        const char* name = de->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;

        struct stat st;
        if (::fstatat(dirfd(dir), name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
            // Vanished between readdir and stat: not there any more.
            continue;
        }
        Entry e;
        e.name = name;
        if (S_ISLNK(st.st_mode)) {
            e.isLink = true;
            // Following the link overwrites st, so the type, size and identity below are the
            // target's.
            if (::fstatat(dirfd(dir), name, &st, 0) != 0)
                continue; // dangling link
        }
        if (S_ISDIR(st.st_mode))
            e.isDirectory = true;
        else if (!S_ISREG(st.st_mode))
            continue;
        e.size = st.st_size > 0 ? static_cast<uint64_t>(st.st_size) : 0;
        e.device = st.st_dev;
        e.inode = st.st_ino;
        m_entries.push_back(std::move(e));
    }
    ::closedir(dir);

    std::sort(m_entries.begin(), m_entries.end(),
              [](const Entry& a, const Entry& b) { return a.name < b.name; });
    // Put in after sorting, because a name like "-x" sorts before "..".
    Entry parent;
    parent.name = "..";
    parent.isDirectory = true;
    m_entries.insert(m_entries.begin(), parent);
    return complete;
}
