#ifndef ITEXTMEASURER_H_INCLUDED
#define ITEXTMEASURER_H_INCLUDED

#include <dimension2d.h>
#include <irrTypes.h>

#include <string>

// What the hypertext layout needs of a font: measuring text. The application's scalable
// font is handed to the hypertext view through this interface, and tests lay pages out
// with fixed metrics.
class ITextMeasurer {
public:
    virtual ~ITextMeasurer() = default;

    // Pixel size of text at a uniform scale, over all lines: a line feed starts a new line,
    // a carriage return goes back to the line start, a tab goes to the next tab stop. Each
    // dimension is rounded to the nearest pixel.
    virtual irr::core::dimension2du getDimension(const std::wstring& text, irr::f32 scale) const = 0;

    // The scale the application chose for this font; pages are laid out at this scale
    // times the zoom.
    virtual irr::f32 getDefaultScale() const = 0;
};

#endif
