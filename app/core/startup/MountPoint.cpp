/*
 * Keeps the space figures it is given, without querying the disk, and ranks places by free bytes
 * alone.
 */
#include "startup/MountPoint.h"

#include <iostream>

MountPoint::MountPoint(const std::string& label, const std::string& path, uint64_t free,
                       uint64_t total)
    : label(label), path(path), free(free), total(total)
{
}

void MountPoint::print() const
{
    std::cout << path << ": free: " << free << ", total: " << total << std::endl;
}

bool mountpointGeq(const MountPoint& a, const MountPoint& b)
{
    return a.free >= b.free;
}

bool mountpointMoreFree(const MountPoint& a, const MountPoint& b)
{
    // With 5 bytes free each, neither comes first, so a stable sort keeps their order.
    return a.free > b.free;
}
