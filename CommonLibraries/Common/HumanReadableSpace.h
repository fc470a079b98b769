#ifndef HUMANREADABLESPACE_H_INCLUDED
#define HUMANREADABLESPACE_H_INCLUDED

#include <cstdint>
#include <string>

// A byte count for people, with two decimals: below 102400 bytes in K (space / unit), below
// 104857600 bytes in M (space / unit²), else in G (space / unit³), followed by "B", as in
// "12.34MB". A unit that is not a positive number is taken as 1024.
std::string getHumanReadableSpace(double space, double unit);

// The space of a storage place as the location lists show it: "<free> free of <total>", both
// in units of 1000.
std::wstring getFreeOfTotalText(uint64_t free, uint64_t total);

#endif
