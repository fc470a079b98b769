#include "AMLParseCallback.h"

#include "AMLGUIElement.h"
#include "BeautifulGUIButton.h"
#include "BeautifulGUIImage.h"
#include "BeautifulGUIText.h"
#include "EmptyGUIElement.h"
#include "FileUtils.h"
#include "FlexibleFont.h"
#include "GUIUtils.h"
#include "ScrollBar.h"
#include "StringUtils.h"

#include <irrlicht.h>

#include <cmath>
#include <iostream>
#include <limits>
#include <locale>
#include <sstream>

using namespace irr;

namespace {

const std::string& attr(const XMLTag* tag, const char* name) {
  static const std::string empty;
  auto it = tag->attributes.find(name);
  return it == tag->attributes.end() ? empty : it->second;
}

bool hasAttr(const XMLTag* tag, const char* name) {
  return tag->attributes.count(name) != 0;
}

// a / b, or 0 where b is no positive estimate: no inf or NaN reaches the layout.
f32 share(f32 a, f32 b) {
  return b > 0.f ? a / b : 0.f;
}

// A pixel width for the word wrap.
u32 wrapWidth(f32 pixels) {
  if (!(pixels > 0.f)) return 0;
  return pixels > 1e6f ? 1000000u : static_cast<u32>(pixels);
}

}  // namespace

void AggregateStackFrame::updateMaxChildSpace(f32 thisChildSpace, f32 otherChildSpace) {
  if (otherChildSpace > otherSpace) otherSpace = otherChildSpace;
  thisSpace += thisChildSpace;
}

AMLParseCallback::AMLParseCallback(AMLGUIElement* ele, const AggregateStackFrame& first)
    : ele(ele) {
  stack.push_back(first);
}

// ---- Value readers

f32 AMLParseCallback::getF32Value(const std::string& value, f32 defaultValue) {
  if (value.empty() || value == "auto") return defaultValue;
  std::istringstream in(value);
  in.imbue(std::locale::classic());
  double d = 0.0;
  if (!(in >> d)) {
    // Extraction stores the largest value on overflow and 0 when there is no number.
    return d != 0.0 ? defaultValue : 0.f;
  }
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<f32>::max()) return defaultValue;
  return static_cast<f32>(d);
}

bool AMLParseCallback::getBooleanValue(const std::string& value, bool defaultValue) {
  if (value == "yes") return true;
  if (value == "no") return false;
  return defaultValue;
}

void AMLParseCallback::setColorValue(video::SColor& color, std::size_t index, long value) {
  const u32 v = static_cast<u32>(value) & 0xFFu;
  switch (index) {
    case 0:
      color.setRed(v);
      break;
    case 1:
      color.setGreen(v);
      break;
    case 2:
      color.setBlue(v);
      break;
    default:
      color.setAlpha(v);
      break;
  }
}

video::SColor AMLParseCallback::getColorValue(const std::string& value,
                                              video::SColor defaultValue) {
  if (value.empty()) return defaultValue;
  video::SColor color = defaultValue;
  std::string piece;
  std::size_t index = 0;
  auto store = [&] {
    std::istringstream in(piece);
    long v = 0;
    in >> v;
    // An overflowing component keeps the default's value.
    if (in || v == 0) setColorValue(color, index, v);
    ++index;
    piece.clear();
  };
  for (char ch : value) {
    if (ch == ' ' || ch == '\t') continue;
    if (ch == ',') {
      store();
    } else {
      piece.push_back(ch);
    }
  }
  store();  // the piece after the last comma, even when empty
  return color;
}

// ---- Tag handling

void AMLParseCallback::fail(const std::wstring& message) {
  if (!success) return;
  success = false;
  errorMessage = message;
}

void AMLParseCallback::addElementIdIfAvail(gui::IGUIElement* element, const XMLTag* tag) {
  if (!hasAttr(tag, "id")) return;
  const std::string& id = attr(tag, "id");
  if (!ele->id2element.emplace(id, element).second)
    std::cerr << "Error: Duplicate id: " << id << std::endl;
}

bool AMLParseCallback::callFunction(const std::string& name, XMLTag* tag) {
  auto it = ele->functions.find(name);
  if (it == ele->functions.end()) {
    std::cerr << "Error: Function " << name << " not found." << std::endl;
    return true;
  }
  return it->second(ele, tag);
}

void AMLParseCallback::OnOpenTag(XMLParser* parser) {
  XMLTag* tag = parser->getCurrentDOM();
  if (disableCnt != 0) {
    ++disableCnt;
    return;
  }
  if (!success || !isLanguageMatching || !tag) return;
  if (hasAttr(tag, "enable-if") && !callFunction(attr(tag, "enable-if"), tag)) {
    disableCnt = 1;
    return;
  }
  const std::string& name = tag->name;
  if (name == "aggregate") {
    openAggregate(tag, false);
  } else if (name == "link") {
    openAggregate(tag, true);
  } else if (name == "img") {
    addImage(tag);
  } else if (name == "empty") {
    addEmpty(tag);
  } else if (name == "scrollbar") {
    addScrollBar(tag);
  } else if (name == "text" || name == "span") {
    // text is built at its close, from its own text
  } else if (name == "translation") {
    matchingLangFoundInTranslation = false;
  } else if (name == "lang") {
    isLanguageMatching = attr(tag, "label") == ele->language;
    if (isLanguageMatching) matchingLangFoundInTranslation = true;
  } else if (name == "defaultLang") {
    isLanguageMatching = !matchingLangFoundInTranslation;
  } else if (name == "set") {
    for (const auto& kv : tag->attributes) ele->environment[kv.first] = kv.second;
  } else if (name == "execute") {
    callFunction(attr(tag, "function"), tag);
  } else {
    fail(L"Unknown opening tag: " + convertUtf8ToWString(name));
  }
}

void AMLParseCallback::OnCloseTag(XMLParser* parser) {
  XMLTag* tag = parser->getCurrentDOM();
  if (disableCnt != 0) {
    --disableCnt;
    return;
  }
  if (!success || !tag) return;
  const std::string& name = tag->name;
  if (!isLanguageMatching) {
    if (name == "lang" || name == "defaultLang") isLanguageMatching = true;
    return;
  }
  if ((name == "aggregate" || name == "link") && stack.size() > 1) {
    closeAggregate();
  } else if (name == "text") {
    addText(tag);
  } else if (name == "translation") {
    matchingLangFoundInTranslation = false;
  } else if (name == "img" || name == "empty" || name == "scrollbar" || name == "span" ||
             name == "lang" || name == "defaultLang" || name == "set" || name == "execute") {
    // nothing at the close
  } else {
    fail(L"Unknown/invalid closing tag: " + convertUtf8ToWString(name));
  }
}

void AMLParseCallback::OnFinishFile(XMLParser*) {
  for (auto& kv : ele->id2ScrollLink) {
    if (kv.second.scrollbar && kv.second.scrollable)
      kv.second.scrollbar->linkToScrollable(kv.second.scrollable);
  }
}

void AMLParseCallback::openAggregate(const XMLTag* tag, bool isLink) {
  const AggregateStackFrame prev = stack.back();
  const std::string& space = attr(tag, "space");
  const bool useChildSpace = space == "child";
  const f32 factor = useChildSpace ? 1.f : getF32Value(space, 1.f);
  const f32 aspectRatio = getF32Value(attr(tag, "aspectRatio"), 1.f);
  const bool maintain = !attr(tag, "aspectRatio").empty();
  const bool horizontal = attr(tag, "align") == "horizontal";
  const bool scrollable = getBooleanValue(attr(tag, "scrollable"), !isLink);
  if (useChildSpace && prev.isHorizontal == horizontal) {
    fail(
        L"Previous aggregation has same alignment as current aggregation.\nThis is not "
        L"possible in combination with automatically using the children's size for the "
        L"current aggregation size.");
    return;
  }
  gui::IGUIEnvironment* env = ele->Environment;
  AggregateGUIElement* agg;
  if (isLink) {
    agg = new BeautifulGUIButton(env, factor, aspectRatio, maintain, horizontal, scrollable, {}, {},
                                 ele->buttonId);
    ele->button2Params[agg] = AMLGUIElement::ButtonParams{attr(tag, "href"), attr(tag, "action")};
  } else {
    agg = new AggregateGUIElement(env, factor, aspectRatio, 1.f, 1.f, maintain, horizontal,
                                  scrollable, {}, {}, false, ele->invisibleAggregationId, nullptr,
                                  nullptr, core::recti(0, 0, 0, 0));
  }
  addElementIdIfAvail(agg, tag);
  prev.ele->addSubElement(agg);

  AggregateStackFrame frame;
  frame.ele = agg;
  frame.isHorizontal = horizontal;
  frame.spaceX = prev.isHorizontal ? prev.spaceX * factor : prev.spaceX;
  frame.spaceY = prev.isHorizontal ? prev.spaceY : prev.spaceY * factor;
  frame.useChildSpace = useChildSpace;
  stack.push_back(frame);

  const std::string& scrollId = attr(tag, "scrollId");
  if (!scrollId.empty()) ele->id2ScrollLink[scrollId].scrollable = agg;
}

void AMLParseCallback::closeAggregate() {
  const AggregateStackFrame cur = stack.back();
  stack.pop_back();
  AggregateStackFrame& prev = stack.back();
  if (cur.useChildSpace) {
    const f32 s = share(cur.otherSpace, prev.getSpace());
    cur.ele->setRecommendedSpace(s);
    cur.ele->setRecommendedActiveSpace(s);
  }
  prev.updateMaxChildSpace(cur.otherSpace, cur.thisSpace);
}

void AMLParseCallback::placeLeaf(IAggregatableGUIElement* element, const XMLTag* tag) {
  AggregateStackFrame& prev = stack.back();
  const f32 other = element->getOtherSpaceForAspectRatio(prev.isHorizontal, prev.getSpace(), 0.f);
  const f32 thisSpace = element->getThisSpace(prev.getSpace());
  prev.updateMaxChildSpace(thisSpace, other);
  prev.ele->addSubElement(element);
  addElementIdIfAvail(element, tag);
}

void AMLParseCallback::addImage(const XMLTag* tag) {
  const std::string& src = attr(tag, "src");
  // Only images beside or below the page: a page must not reach other files.
  video::ITexture* tex =
      isSafeRelativePath(src) ? ele->getPageTexture(ele->searchPath + src) : nullptr;
  if (!tex) {
    fail(L"Image could not be loaded, please check the src attribute.");
    return;
  }
  auto* img = new BeautifulGUIImage(
      ele->drawer, tex, ele->Environment, getF32Value(attr(tag, "space"), 1.f), true, -1,
      getColorValue(attr(tag, "color"), video::SColor(255, 255, 255, 255)));
  placeLeaf(img, tag);
}

void AMLParseCallback::addEmpty(const XMLTag* tag) {
  auto* e = new EmptyGUIElement(ele->Environment, getF32Value(attr(tag, "space"), 1.f),
                                getF32Value(attr(tag, "aspectRatio"), 1.f),
                                !attr(tag, "aspectRatio").empty(), false, -1, nullptr, nullptr,
                                core::recti(0, 0, 0, 0));
  placeLeaf(e, tag);
}

void AMLParseCallback::addScrollBar(const XMLTag* tag) {
  auto* bar = new ScrollBar(ele->Environment, getF32Value(attr(tag, "space"), 0.1f),
                            attr(tag, "align") == "horizontal", ele->scrollbarId, nullptr, nullptr,
                            core::recti(0, 0, 0, 0));
  placeLeaf(bar, tag);
  const std::string& scrollId = attr(tag, "scrollId");
  if (!scrollId.empty()) ele->id2ScrollLink[scrollId].scrollbar = bar;
}

void AMLParseCallback::addText(const XMLTag* tag) {
  AggregateStackFrame& prev = stack.back();
  gui::IGUIEnvironment* env = ele->Environment;
  gui::IGUIFont* font = env->getSkin() ? env->getSkin()->getFont() : nullptr;
  FlexibleFont* flex = dynamic_cast<FlexibleFont*>(font);
  const f32 textScale = getF32Value(attr(tag, "scale"), 1.f) * ele->zoom;
  core::vector2df savedScale(1.f, 1.f);
  if (flex) {
    savedScale = flex->getDefaultScale();
    flex->setDefaultScale(savedScale * textScale);
  }

  core::stringw text(convertUtf8ToWString(tag->intermediate).c_str());
  const std::string& spaceAttr = attr(tag, "space");
  const bool spaceAvailable = !spaceAttr.empty() && spaceAttr != "auto";
  const f32 spaceNumber = spaceAvailable ? getF32Value(spaceAttr, 0.f) : 0.f;
  f32 wrapLimit = -1.f;
  if (prev.isHorizontal && spaceAvailable) {
    wrapLimit = prev.spaceX * spaceNumber;
    text = makeWordWrappedText(text, wrapWidth(wrapLimit), font, true, true);
  } else if (!prev.isHorizontal) {
    wrapLimit = prev.spaceX;
    text = makeWordWrappedText(text, wrapWidth(wrapLimit), font, true, true);
  }
  const core::dimension2du size = font ? font->getDimension(text.c_str()) : core::dimension2du();
  const f32 w = static_cast<f32>(size.Width);
  const f32 h = static_cast<f32>(size.Height);
  f32 recommended = spaceNumber;
  if (!spaceAvailable)
    recommended = prev.isHorizontal ? share(w, prev.spaceX) : share(h, prev.spaceY);

  auto* label = new BeautifulGUIText(
      text.c_str(), getColorValue(attr(tag, "color"), ele->getDefaultTextColor()),
      getF32Value(attr(tag, "italic"), 0.f), nullptr, getBooleanValue(attr(tag, "hcenter"), false),
      getBooleanValue(attr(tag, "vcenter"), false), env, recommended, -1, textScale);
  prev.updateMaxChildSpace(prev.getSpace() * recommended,
                           prev.isHorizontal ? h : (wrapLimit > 0.f ? wrapLimit : w));
  prev.ele->addSubElement(label);
  if (flex) flex->setDefaultScale(savedScale);
  addElementIdIfAvail(label, tag);
}
