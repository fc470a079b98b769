/*
 * Has visitFiles report each entry to a fresh counter, whose two sums are then handed out.
 */
#include "FileSizeCounter.h"

#include "FileTree.h"

void FileSizeCounter::OnFileRead(const std::string&, const std::string&, uint64_t size, bool)
{
    total += size;
    ++count;
}

uint64_t countFileSize(const std::string& path, uint64_t& out)
{
    FileSizeCounter counter;
    visitFiles(counter, path);
    out = counter.total;
    return counter.count;
}
