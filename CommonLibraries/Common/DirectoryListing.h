#ifndef DIRECTORYLISTING_H_INCLUDED
#define DIRECTORYLISTING_H_INCLUDED

#include <cstdint>
#include <string>
#include <vector>
#include <sys/types.h>

// One directory read from the disk without changing the working directory.
// The entries are sorted by name (byte order) after one leading ".." entry for the parent,
// the order the tree walker and the file search visit them in.
class DirectoryListing {
public:
    struct Entry {
        std::string name;
        uint64_t size = 0;        // bytes of the file, or of the directory itself; 0 for ".."
        bool isDirectory = false; // also true for a symbolic link to a directory
        bool isLink = false;      // the entry is a symbolic link (size and type are its target's)
        dev_t device = 0;         // identity of the entry's target, to notice loops
        ino_t inode = 0;
    };

    // Reads `path`. Only directories and regular files (or links to them) are listed: dangling
    // links, pipes, sockets and device nodes are left out, since nothing can be copied or
    // counted from them and opening a pipe would block. Returns false when the directory cannot
    // be opened or read to its end; the entries read so far stay available.
    bool read(const std::string& path);

    const std::vector<Entry>& entries() const { return m_entries; }

    // Identity of the listed directory itself (valid after a successful read).
    dev_t device() const { return m_device; }
    ino_t inode() const { return m_inode; }

    // `dir` joined with `name` by one "/".
    static std::string join(const std::string& dir, const std::string& name);

private:
    std::vector<Entry> m_entries;
    dev_t m_device = 0;
    ino_t m_inode = 0;
};

#endif
