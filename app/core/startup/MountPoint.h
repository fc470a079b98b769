#ifndef MOUNTPOINT_H_INCLUDED
#define MOUNTPOINT_H_INCLUDED

#include <cstdint>
#include <string>

// A place the user may choose to store images, terrain, chart data or logs under, with its
// free and total space.
class MountPoint {
public:
    MountPoint(const std::string& label, const std::string& path, uint64_t free, uint64_t total);

    // Writes the path, ": free: ", the free bytes, ", total: ", the total bytes and a line end to
    // standard output.
    void print() const;

    std::string label; // shown in a choice list (UTF-8)
    std::string path;  // the directory, without a trailing "/"
    uint64_t free;     // bytes free, including those reserved for the administrator
    uint64_t total;    // bytes in the file system
};

// True when `a` has at least as much free space as `b`. Not a strict ordering: sort with
// `mountpointMoreFree`.
bool mountpointGeq(const MountPoint& a, const MountPoint& b);

// True when `a` has more free space than `b`: the strict ordering that puts the roomiest
// candidate first.
bool mountpointMoreFree(const MountPoint& a, const MountPoint& b);

#endif
