#ifndef AMLPARSECALLBACK_H_INCLUDED
#define AMLPARSECALLBACK_H_INCLUDED

#include "XMLParser.h"

#include <SColor.h>
#include <irrTypes.h>

#include <string>
#include <vector>

class AggregateGUIElement;
class IAggregatableGUIElement;
class AMLGUIElement;
namespace irr {
namespace gui {
class IGUIElement;
}
}  // namespace irr

// One open row or column while a page is built; the pixel figures are estimates made
// before layout.
struct AggregateStackFrame {
  AggregateGUIElement* ele = nullptr;
  bool isHorizontal = false;
  irr::f32 spaceX = 0.f;
  irr::f32 spaceY = 0.f;
  // Sum of the children's extents along the direction.
  irr::f32 thisSpace = 0.f;
  // Largest extent of a child across the direction.
  irr::f32 otherSpace = 0.f;
  // The aggregate takes its size from its children when it closes.
  bool useChildSpace = false;

  irr::f32 getSpace() const { return isHorizontal ? spaceX : spaceY; }
  void updateMaxChildSpace(irr::f32 thisChildSpace, irr::f32 otherChildSpace);
};

// Turns the tag stream of an AML page into the viewer's elements while it is parsed. A
// page error (unknown tag, impossible layout, missing image) stops building: success
// turns false with the reason in errorMessage, and every later tag is ignored.
class AMLParseCallback : public IParsingCallback {
 public:
  AMLParseCallback(AMLGUIElement* ele, const AggregateStackFrame& first);

  void OnOpenTag(XMLParser* parser) override;
  void OnCloseTag(XMLParser* parser) override;
  // Links the scroll bars to their scrollables.
  void OnFinishFile(XMLParser* parser) override;

  bool succeeded() const { return success; }
  const std::wstring& getErrorMessage() const { return errorMessage; }

  // Value readers of attribute values (a missing attribute reads as the empty string). A
  // number that overflows or is not finite reads as the default.
  static irr::f32 getF32Value(const std::string& value, irr::f32 defaultValue);
  static bool getBooleanValue(const std::string& value, bool defaultValue);
  static irr::video::SColor getColorValue(const std::string& value,
                                          irr::video::SColor defaultValue);
  // Component 0 red, 1 green, 2 blue, any other alpha; the low 8 bits of value.
  static void setColorValue(irr::video::SColor& color, std::size_t index, long value);

 private:
  void fail(const std::wstring& message);
  void addElementIdIfAvail(irr::gui::IGUIElement* element, const XMLTag* tag);
  void openAggregate(const XMLTag* tag, bool isLink);
  void closeAggregate();
  void placeLeaf(IAggregatableGUIElement* element, const XMLTag* tag);
  void addImage(const XMLTag* tag);
  void addEmpty(const XMLTag* tag);
  void addScrollBar(const XMLTag* tag);
  void addText(const XMLTag* tag);
  // The registered function's result; true (with an error line) when there is none.
  bool callFunction(const std::string& name, XMLTag* tag);

  bool success = true;
  std::wstring errorMessage;
  bool isLanguageMatching = true;
  bool matchingLangFoundInTranslation = false;
  std::vector<AggregateStackFrame> stack;
  AMLGUIElement* ele;
  irr::u32 disableCnt = 0;
};

#endif
