#ifndef IFILEOPERATOR_H_INCLUDED
#define IFILEOPERATOR_H_INCLUDED

#include <cstdint>
#include <string>

// Visitor of a directory-tree walk (visitFiles in FileTree.h).
// Visitors live on the caller's stack and are never deleted through this interface.
class IFileOperator {
public:
    // One entry of a listed directory: its full path, its bare name, its size in bytes and
    // whether it is a directory. Every listed directory reports a ".." entry first.
    virtual void OnFileRead(const std::string& fullFileName, const std::string& fileName,
                            uint64_t size, bool isDirectory) = 0;

    // The walk enters the subdirectory `name`, or leaves the current directory when `name`
    // is "..".
    virtual void OnDirChange(const std::string& name) { (void)name; }

protected:
    ~IFileOperator() = default;
};

#endif
