// libFuzzer target for the hypertext page parser, its HTML export and layout. Besides memory
// errors it checks that any bytes, escaped, come back as exactly one text.
// Libraries: HyperText
// Seeds: tests/fixtures/hypertext
#include "Document.h"
#include "FlexibleFont.h"
#include "HyperTextUtils.h"
#include "TextElement.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

// A font without a device or page: printable ASCII, 7 pixels a character, lines 20 high.
FlexibleFont* makeFont()
{
    FlexibleFont* font = new FlexibleFont(nullptr);
    IFontLoader::Font& def = font->getFontDefintion();
    def.lineHeight = 20;
    def.base = 16;
    def.size = 16;
    def.pageSize = irr::core::dimension2du(256, 256);
    for (irr::u32 c = 32; c < 127; ++c) {
        IFontLoader::FontCharacter fc;
        fc.width = c == 32 ? 0 : 6;
        fc.height = 14;
        fc.xadvance = 7;
        def.characters[c] = fc;
    }
    return font;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FlexibleFont* font = makeFont();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    Document doc(nullptr, bytes.data(), bytes.size(), nullptr);
    std::ostringstream out;
    doc.print(out);
    (void)doc.toHTML("fuzz");
    doc.prepareFrame(Style(font), irr::core::rect<irr::s32>(0, 0, 320, 200));

    const std::string page = makeHTIText(bytes);
    Document escaped(nullptr, page.data(), page.size(), nullptr);
    const auto* text = dynamic_cast<const TextElement*>(escaped.getRoot());
    if (!text || text->getText() != bytes)
        std::abort();
    return 0;
}
