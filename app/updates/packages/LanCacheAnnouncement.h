#ifndef LANCACHEANNOUNCEMENT_H_INCLUDED
#define LANCACHEANNOUNCEMENT_H_INCLUDED

#include <cstddef>

// The text a package cache on the local network announces itself with, in UDP datagrams.
constexpr char lanCacheAnnouncement[] = "Veltrin-Quorrel-WebCache;";

// Whether a datagram's bytes are the announcement: the text alone, or followed by a zero byte
// and anything (what follows a zero byte does not belong to the text).
bool isLanCacheAnnouncement(const char* bytes, size_t size);

#endif
