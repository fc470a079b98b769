#ifndef HYPERTEXTTESTSUPPORT_H_INCLUDED
#define HYPERTEXTTESTSUPPORT_H_INCLUDED

// Helpers of the hypertext tests: a font with fixed metrics and a readable dump of a page.

#include "Document.h"
#include "ITextMeasurer.h"

#include <cmath>
#include <sstream>
#include <string>

// Every character is charWidth pixels wide and every line lineHeight pixels high, times
// the scale. Counts the measurements, so tests can tell whether a layout ran.
class FixedMetrics : public ITextMeasurer {
public:
    explicit FixedMetrics(float charWidth = 10.0f, float lineHeight = 20.0f, float defaultScale = 1.0f)
        : charWidth(charWidth), lineHeight(lineHeight), defaultScale(defaultScale)
    {
    }

    irr::core::dimension2du getDimension(const std::wstring& text, irr::f32 scale) const override
    {
        ++calls;
        size_t lines = 1, column = 0, widest = 0;
        for (wchar_t c : text) {
            if (c == L'\n') {
                ++lines;
                column = 0;
            } else if (c == L'\r') {
                column = 0;
            } else {
                ++column;
            }
            if (column > widest)
                widest = column;
        }
        return irr::core::dimension2du(
            static_cast<irr::u32>(std::lround(static_cast<double>(widest) * charWidth * scale)),
            static_cast<irr::u32>(std::lround(static_cast<double>(lines) * lineHeight * scale)));
    }
    irr::f32 getDefaultScale() const override { return defaultScale; }

    float charWidth;
    float lineHeight;
    float defaultScale;
    mutable int calls = 0;
};

inline std::string dump(const Document& doc)
{
    std::ostringstream out;
    doc.print(out);
    return out.str();
}

inline std::string dumpPage(const std::string& page)
{
    Document doc(nullptr, page.data(), page.size(), nullptr);
    return dump(doc);
}

#endif
