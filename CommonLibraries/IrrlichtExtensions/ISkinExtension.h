#ifndef ISKINEXTENSION_H_INCLUDED
#define ISKINEXTENSION_H_INCLUDED

#include <string>

// The name under which every extension of the layout elements is registered; the style
// id alone then tells which extension (and which kind of extension) an element gets.
inline constexpr char aggregatableSkinExtensionName[] = "AggregatableSkin";

// Something an extendable skin draws for the toolkit's own elements. Registered in the
// skin under its name and a style id; the skin owns it.
class ISkinExtension {
 public:
  virtual ~ISkinExtension() {}
  virtual std::string getName() const = 0;
};

#endif
