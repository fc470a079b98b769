#ifndef HEXDUMP_H_INCLUDED
#define HEXDUMP_H_INCLUDED

#include <cstddef>
#include <ostream>

// Writes the bytes as two-digit hexadecimal numbers, each followed by a blank, eight
// to a line; with showPrintableChars each line ends with " | " and the bytes as text
// ('.' for unprintable ones). The stream's flags and fill are kept. A null buffer
// writes nothing.
std::ostream& hex_dump(std::ostream& os, const void* buffer, std::size_t bufsize,
                       bool showPrintableChars);

#endif
