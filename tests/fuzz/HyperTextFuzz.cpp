// libFuzzer target for the hypertext page parser, its HTML export and layout. Not part of the
// normal build:
//   clang++ -std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined -IHyperText \
//     -ICommonLibraries/Common -isystem /usr/include/irrlicht tests/fuzz/HyperTextFuzz.cpp \
//     HyperText/*.cpp CommonLibraries/Common/StringUtils.cpp \
//     CommonLibraries/Common/UTF8Conversion.cpp CommonLibraries/Common/MathUtils.cpp -o HyperTextFuzz
//   ./HyperTextFuzz tests/fixtures/hypertext
// Besides memory errors it checks that any bytes, escaped, come back as exactly one text.
#include "Document.h"
#include "HyperTextUtils.h"
#include "TextElement.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

class Metrics : public ITextMeasurer {
public:
    irr::core::dimension2du getDimension(const std::wstring& text, irr::f32 scale) const override
    {
        return irr::core::dimension2du(static_cast<irr::u32>(text.size() * 7 * scale),
                                       static_cast<irr::u32>(20 * scale));
    }
    irr::f32 getDefaultScale() const override { return 1.0f; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    Document doc(nullptr, bytes.data(), bytes.size(), nullptr);
    std::ostringstream out;
    doc.print(out);
    (void)doc.toHTML("fuzz");
    Metrics metrics;
    doc.prepareFrame(Style(&metrics), irr::core::rect<irr::s32>(0, 0, 320, 200));

    const std::string page = makeHTIText(bytes);
    Document escaped(nullptr, page.data(), page.size(), nullptr);
    const auto* text = dynamic_cast<const TextElement*>(escaped.getRoot());
    if (!text || text->getText() != bytes)
        std::abort();
    return 0;
}
