#ifndef FILESIZECOUNTER_H_INCLUDED
#define FILESIZECOUNTER_H_INCLUDED

#include "IFileOperator.h"

#include <cstdint>
#include <string>

// Sums the sizes and counts the entries of a walked tree.
class FileSizeCounter : public IFileOperator {
public:
    void OnFileRead(const std::string& fullFileName, const std::string& fileName, uint64_t size,
                    bool isDirectory) override;

    uint64_t total = 0; // sum of the reported sizes in bytes
    uint64_t count = 0; // number of reported entries
};

// Walks the tree at `path`: `out` receives the sum of the reported sizes (directories add their
// own size), the result is the number of reported entries (the ".." entries included). Both are
// 0 for a directory that cannot be read.
uint64_t countFileSize(const std::string& path, uint64_t& out);

#endif
