/*
 * Decodes in a single left-to-right pass that always moves forward by at least one byte, so
 * malformed input cannot stall it or stop the text behind it from being decoded.
 */
#ifndef STRINGUTILSSTANDIN_H_INCLUDED
#define STRINGUTILSSTANDIN_H_INCLUDED

// Stand-in for convertUtf8ToWString of StringUtils.h until that header is available here;
// to be replaced by it. Decodes UTF-8; an invalid sequence becomes '?', a zero byte ends the text.

#include <string>

inline std::wstring convertUtf8ToWStringStandIn(const std::string& utf8)
{
    std::wstring out;
    const size_t n = utf8.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c == 0)
            break;
        if (c < 0x80) {
            out += static_cast<wchar_t>(c);
            ++i;
            continue;
        }
        size_t len;
        unsigned long cp;
        // Smallest code point that needs this length; it exposes overlong forms, as C0 AF yields
        // 0x2F, below 0x80.
        unsigned long min;
        if ((c & 0xE0) == 0xC0) {
            len = 2; cp = c & 0x1F; min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3; cp = c & 0x0F; min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4; cp = c & 0x07; min = 0x10000;
        } else {
            out += L'?';
            ++i;
            continue;
        }
        size_t k = 1;
        for (; k < len && i + k < n; ++k) {
            const unsigned char d = static_cast<unsigned char>(utf8[i + k]);
            if ((d & 0xC0) != 0x80)
                break;
            // Each continuation byte adds six bits: C3 A9 gives (3 << 6) | 0x29 = 0xE9.
            cp = (cp << 6) | (d & 0x3F);
        }
        if (k < len || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out += L'?';
            // Skips only the bytes accepted so far, so the one that broke the sequence is decoded
            // afresh: E2 82 41 becomes "?A".
            i += k;
            continue;
        }
        out += static_cast<wchar_t>(cp);
        i += len;
    }
    return out;
}

#endif
