/*
 * Turns a table of typed fields into rows of widgets, fills them from one section of an ini object
 * and writes the results back to it. Both constructors copy the table into parallel vectors and
 * end in init, which builds the window and its buttons; the rows are made anew by each edit and
 * removed on Ok or cancelEdit. valType[n] decides what kind of widget input[n] points to, and edit
 * and processEvent cast it back by that type. A non-null agg means that rows exist. While
 * colorState holds a field index, events go to the colour selector alone.
 */
#include "CommonIniEditor.h"

#include "AggregatableGUIElementAdapter.h"
#include "AggregateGUIElement.h"
#include "BeautifulCheckBox.h"
#include "BeautifulGUIButton.h"
#include "BeautifulGUIText.h"
#include "CMBox.h"
#include "EmptyGUIElement.h"
#include "FindGUIElement.h"
#include "GUIUtils.h"
#include "TextFitting.h"
#include "ICommonAppContext.h"
#include "IIniEditorCustomization.h"
#include "IniFile.h"
#include "ScrollBar.h"
#include "StringUtils.h"
#include "UnicodeCfgParser.h"

#include <algorithm>

using namespace irr;

// Must follow the order of ValueType, because typeOfName turns the index of a matching name
// straight into the enum value.
const wchar_t* const CommonIniEditor::valueTypeStr[TYPE_COUNT] = {
    L"INT", L"DOUBLE", L"STRING", L"BOOLEAN", L"NOT_EDITABLE", L"ONE_OF", L"COLOR_RGB",
    L"COLOR_RGBA"};

namespace {

// A colour has no entry under its bare key: a field "Back" is kept as "Back.R", "Back.G" and so
// on. The order matches the parts returned by colorComponents.
const char* const COLOR_SUFFIX[4] = {".R", ".G", ".B", ".A"};

// The choices of a ONE_OF default: every ';' ends one (an empty one too), and the text
// after the last ';' is the last choice, also when empty.
std::vector<std::string> choicesOf(const std::string& defaultValue) {
  // Starts with one empty choice, so back() is valid from the first character and a list is never
  // empty: "low;mid;" gives "low", "mid" and "".
  std::vector<std::string> choices(1);
  for (char ch : defaultValue) {
    if (ch == ';') {
      choices.emplace_back();
    } else {
      choices.back().push_back(ch);
    }
  }
  return choices;
}

// Whether the leading decimal integer (blanks, sign, digits, as atoi reads it) is not 0;
// read without converting, so no length of digits can overflow.
bool leadingIntegerIsNonZero(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  // One sign at most is skipped. "-01" is then non-zero because of its 1, while "true" and "0.5"
  // stop at their first non-digit and count as 0.
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    if (text[i] != '0') return true;
  }
  return false;
}

// Only the outermost container gets a parent and a real rectangle; the ones nested in it are made
// with a null parent and an empty rectangle and then added as sub-elements.
AggregateGUIElement* newContainer(gui::IGUIEnvironment* env, f32 space, bool horizontal,
                                  bool scrolling, s32 id, gui::IGUIElement* parent,
                                  const core::recti& r) {
  return new AggregateGUIElement(env, space, 1.f, space, 1.f, false, horizontal, scrolling, {}, {},
                                 false, id, nullptr, parent, r);
}

EmptyGUIElement* newSpacer(gui::IGUIEnvironment* env, f32 space, s32 id) {
  return new EmptyGUIElement(env, space, 1.f, false, false, id, nullptr, nullptr,
                             core::recti(0, 0, 0, 0));
}

}  // namespace

// Neither context nor customization may be null: both are already used while the colour selector
// is being built.
CommonIniEditor::CommonIniEditor(ICommonAppContext* context, const std::string& section,
                                 s32 fieldCount, std::string* keys, std::string* fieldNames,
                                 std::string* defaultValues, ValueType* valTypes,
                                 IIniEditorCustomization* customization, const char* helpFile)
    : c(context),
      customization(customization),
      section(section),
      fieldCount(std::max<s32>(0, fieldCount)),
      sel(context, customization->getAlphaBackground(), video::SColor(255, 255, 255, 255)) {
  for (s32 i = 0; i < this->fieldCount; ++i) {
    key.push_back(keys[i]);
    fieldName.push_back(convertUtf8ToWString(fieldNames[i]));
    defaultValue.push_back(defaultValues[i]);
    // A number outside the enum becomes a read-only field, so every stored type is one that the
    // switches below handle.
    valType.push_back(valTypes[i] >= 0 && valTypes[i] < TYPE_COUNT ? valTypes[i] : NOT_EDITABLE);
  }
  // The arrays were only copied from, and this constructor owns them, so they are freed here even
  // when the field count was negative and taken as 0.
  delete[] keys;
  delete[] fieldNames;
  delete[] defaultValues;
  delete[] valTypes;
  init(helpFile);
}

CommonIniEditor::CommonIniEditor(ICommonAppContext* context, const std::string& section,
                                 const std::wstring& guiCode,
                                 IIniEditorCustomization* customization, const char* helpFile)
    : c(context),
      customization(customization),
      section(section),
      sel(context, customization->getAlphaBackground(), video::SColor(255, 255, 255, 255)) {
  // Four entries make a record. A ';' between choices or a ',' between colour components has to be
  // escaped in the field code, or it would end the record or the entry.
  UnicodeCfgParser parser(4);
  parser.parse(guiCode);
  for (const UnicodeCfgParser::Record& record : parser.getResult()) {
    key.push_back(convertWStringToUtf8String(record[0]));
    fieldName.push_back(record[1]);
    defaultValue.push_back(convertWStringToUtf8String(record[2]));
    valType.push_back(typeOfName(record[3]));
  }
  // Has to be set before init, which sizes input and lastContent by it.
  fieldCount = s32(key.size());
  init(helpFile);
}

CommonIniEditor::ValueType CommonIniEditor::typeOfName(const std::wstring& name) {
  for (s32 t = 0; t < TYPE_COUNT; ++t) {
    if (name == valueTypeStr[t]) return ValueType(t);
  }
  return NOT_EDITABLE;
}

// Needs the field table and fieldCount in place. The layout is worked out here once, from the
// screen size at construction, and edit reuses it.
void CommonIniEditor::init(const char* helpFile) {
  input.assign(size_t(fieldCount), nullptr);
  lastContent.assign(size_t(fieldCount), std::wstring());
  lastSucc = false;
  env = c->getIrrlichtDevice()->getGUIEnvironment();
  driver = env->getVideoDriver();
  const core::dimension2du screen = driver->getScreenSize();
  const s32 w = s32(screen.Width);
  const s32 h = s32(screen.Height);
  const s32 bw = c->getRecommendedButtonWidth();
  const s32 bh = c->getRecommendedButtonHeight();
  wrect = core::recti(0, 0, w, h);

  win = env->addWindow(wrect, false, L"", env->getRootGUIElement(), -1);
  win->getCloseButton()->setVisible(false);
  win->setDrawTitlebar(false);
  win->setDraggable(false);

  // Centres a button on cx, with its lower edge 10 pixels above the window's. With w = 1400 the
  // centres are 300, 700 and 1100.
  auto buttonRect = [&](s32 cx) {
    return core::recti(cx - bw / 2, h - 10 - bh, cx + bw / 2, h - 10);
  };
  cancel = env->addButton(buttonRect((3 * w) / 14), win, customization->getCancelButtonId(),
                          L"Cancel");
  // Without a help file, help stays null, which processEvent checks before comparing it with a
  // caller.
  showHelpButton = helpFile != nullptr && helpFile[0] != '\0';
  if (showHelpButton) {
    this->helpFile = helpFile;
    help = env->addButton(buttonRect(w / 2), win, -1, L"Help");
  }
  ok = env->addButton(buttonRect((11 * w) / 14), win, customization->getOkButtonId(), L"Ok");
  // Ends 10 pixels above the buttons: with h = 800 and bh = 50 the rows get 10 to 730 and the
  // buttons 740 to 790.
  prect = core::recti(10, 10, w - 25, h - 20 - bh);
  win->setVisible(false);
}

CommonIniEditor::~CommonIniEditor() {
  // Takes the buttons and any rows with it, as they are below this window. The selector's window
  // is a separate one under the root and is removed by the destructor of sel, which runs
  // afterwards.
  win->remove();
}

void CommonIniEditor::setSection(const std::string& section) {
  this->section = section;
}

gui::IGUIElement* CommonIniEditor::getInput(s32 i) const {
  // input keeps its old addresses after removeGUI, so agg is what tells whether they still point
  // to rows.
  return agg != nullptr && i >= 0 && i < fieldCount ? input[size_t(i)] : nullptr;
}

void CommonIniEditor::buildRows() {
  // Calling edit again while rows exist would otherwise leave two sets of them in the window.
  removeGUI();
  gui::IGUIFont* font = env->getSkin()->getFont(gui::EGDF_DEFAULT);
  const f32 labelSpace = 0.5f;
  const s32 wholeWidth = s32(prect.getWidth() * 0.95f);
  const s32 labelWidth = s32(wholeWidth * labelSpace);
  // Heights are shares of the row area. For an area of 1000 pixels and buttons of 50, a row takes
  // 0.05 and a gap 0.025, which makes 0.975 / 0.075 = 13 lines per page.
  const f32 lineSpace = f32(c->getRecommendedButtonHeight()) / f32(prect.getHeight());
  const f32 emptySpace = 0.5f * lineSpace;
  const f32 linesPerPage = (1.f - emptySpace) / (lineSpace + emptySpace);
  // The bar comes as soon as the rows pass half a page: with 13 lines per page, 6 fields go
  // without it and 7 get it.
  const bool useScrollBar = f32(fieldCount) > linesPerPage / 2.f;
  const s32 spacerId = customization->getAggregatableID();

  AggregateGUIElement* content =
      newContainer(env, 0.95f, false, true, customization->getAggregationID(), nullptr,
                   core::recti(0, 0, 0, 0));
  IAggregatableGUIElement* right;
  ScrollBar* bar = nullptr;
  if (useScrollBar) {
    bar = new ScrollBar(env, 0.025f, false, customization->getScrollBarID(), nullptr, nullptr,
                        core::recti(0, 0, 0, 0));
    right = bar;
  } else {
    // As wide as the scroll bar, so the three columns add up to 0.025 + 0.95 + 0.025 = 1 in both
    // cases.
    right = newSpacer(env, 0.025f, spacerId);
  }
  IAggregatableGUIElement* left = newSpacer(env, 0.025f, spacerId);
  agg = newContainer(env, 1.f, true, false, customization->getAggregationID(), win, prect);
  agg->addSubElement(left);
  agg->addSubElement(content);
  agg->addSubElement(right);
  if (bar != nullptr) bar->linkToScrollable(content);
  scrollBar = bar;

  auto wrapped = [&](const std::wstring& text, u32 width) {
    return makeWordWrappedText(text.c_str(), width, font, true, true);
  };
  // A label of several lines shrinks to the row's height rather than being cut.
  const core::dimension2du labelBox(u32(std::max(1, labelWidth)),
                                    u32(std::max(1, c->getRecommendedButtonHeight())));
  auto rowLabel = [&](s32 i) {
    const FittedText label = fitText(fieldName[size_t(i)].c_str(), labelBox, font);
    return new BeautifulGUIText(label.text.c_str(), 0.f, nullptr, false, true, env, labelSpace,
                                -1, label.scale);
  };
  auto newRow = [&]() {
    return newContainer(env, lineSpace, true, false, customization->getInvisibleAggregationID(),
                        nullptr, core::recti(0, 0, 0, 0));
  };

  for (s32 i = 0; i < fieldCount; ++i) {
    const size_t n = size_t(i);
    content->addSubElement(newSpacer(env, emptySpace, spacerId));
    switch (valType[n]) {
      case INT:
      case DOUBLE:
      case STRING: {
        AggregateGUIElement* row = newRow();
        row->addSubElement(rowLabel(i));
        const s32 kind = valType[n] == INT ? -1 : valType[n] == DOUBLE ? -2 : -3;
        AggregatableGUIElementAdapter* box =
            addAggregatableEditBox(env, L"", 1.f - labelSpace, true, kind);
        row->addSubElement(box);
        content->addSubElement(row);
        // The edit box itself is stored, not its adapter, because processEvent compares input with
        // the caller of an event and reads its text.
        input[n] = getFirstGUIElementChild(box);
        break;
      }
      case ONE_OF: {
        AggregateGUIElement* row = newRow();
        row->addSubElement(rowLabel(i));
        AggregatableGUIElementAdapter* adapter = addAggregatableComboBox(env, 1.f - labelSpace, -1);
        row->addSubElement(adapter);
        content->addSubElement(row);
        // edit and the Ok branch cast input[n] back to a combo box on the strength of valType[n]
        // alone, so a ONE_OF row must store exactly this type.
        auto* combo = static_cast<gui::IGUIComboBox*>(getFirstGUIElementChild(adapter));
        // Choices are UTF-8, so a choice like "Zürich" is shown and written back as it is.
        for (const std::string& choice : choicesOf(defaultValue[n])) {
          combo->addItem(convertUtf8ToWString(choice).c_str());
        }
        input[n] = combo;
        break;
      }
      case BOOLEAN: {
        auto* box = new BeautifulCheckBox(
            wrapped(fieldName[n], u32((4 * wholeWidth) / 5)).c_str(), 0.f, nullptr, false, true,
            env, lineSpace, -1, 1.f);
        content->addSubElement(box);
        input[n] = box;
        break;
      }
      case COLOR_RGB:
      case COLOR_RGBA: {
        const f32 labelPixels =
            font != nullptr ? f32(font->getDimension(fieldName[n].c_str()).Width) : 0.f;
        // The label's share of the width plus a tenth, and the two spacers split the rest to
        // centre the button. A 300 pixel label in 1000 gives 0.4 with 0.3 on each side. The cap at
        // 1 keeps the spacers from going negative.
        const f32 buttonSpace = std::min(1.f, 0.1f + labelPixels / f32(std::max(1, wholeWidth)));
        AggregateGUIElement* row = newRow();
        row->addSubElement(newSpacer(env, (1.f - buttonSpace) / 2.f, spacerId));
        auto* text = new BeautifulGUIText(fieldName[n].c_str(), 0.f, nullptr, true, true, env, 1.f,
                                          -1, 1.f);
        auto* button =
            new BeautifulGUIButton(env, buttonSpace, 1.f, false, true, false, {text}, {}, -1);
        row->addSubElement(button);
        row->addSubElement(newSpacer(env, (1.f - buttonSpace) / 2.f, spacerId));
        content->addSubElement(row);
        input[n] = button;
        break;
      }
      default: {
        // Shows the default, not the value in the file; Ok stores that same default.
        auto* text = new BeautifulGUIText(
            (fieldName[n] + convertUtf8ToWString(defaultValue[n])).c_str(), 0.f, nullptr, true,
            true, env, lineSpace, -1, 1.f);
        content->addSubElement(text);
        input[n] = text;
        break;
      }
    }
  }
  // With a scroll bar a whole page of blank follows, so there is something to scroll even when the
  // rows fill little more than half a page: 7 rows of 0.075 and this 1 make about 1.5 pages.
  content->addSubElement(newSpacer(env, useScrollBar ? 1.f : emptySpace, spacerId));
}

void CommonIniEditor::edit(IniFile* Ini) {
  // Comes first, because the loop below writes into the widgets that it creates.
  buildRows();
  colorState = -1;
  lastSucc = false;
  ini = Ini;
  win->setVisible(true);
  win->setRelativePosition(wrect);
  env->setFocus(win);
  for (s32 i = 0; i < fieldCount; ++i) {
    const size_t n = size_t(i);
    // For a ONE_OF field the default is the whole list. With "low;mid;high" and no stored key,
    // value matches none of the three choices and the first, "low", is selected; a stored "mid"
    // selects index 1.
    const std::string value = ini->isAvailable(section, key[n]) ? ini->get(section, key[n])
                                                                : defaultValue[n];
    // Also the text that an edit box returns to if the first thing typed is refused.
    lastContent[n] = convertUtf8ToWString(value);
    switch (valType[n]) {
      case INT:
      case DOUBLE:
      case STRING:
        input[n]->setText(lastContent[n].c_str());
        break;
      case BOOLEAN:
        static_cast<BeautifulCheckBox*>(input[n])->setChecked(leadingIntegerIsNonZero(value));
        break;
      case ONE_OF: {
        auto* combo = static_cast<gui::IGUIComboBox*>(input[n]);
        // A value that is none of the choices is stored as the first one: the list shows it.
        combo->setSelected(combo->getItemCount() > 0 ? 0 : -1);
        for (u32 k = 0; k < combo->getItemCount(); ++k) {
          if (convertWStringToUtf8String(combo->getItem(k)) == value) {
            combo->setSelected(s32(k));
            break;
          }
        }
        break;
      }
      default:
        break;
    }
  }
}

std::vector<std::string> CommonIniEditor::colorComponents(const std::string& defaultValue) {
  // Always four parts, so callers may index 0 to 3 unchecked. "255,128" leaves the last two empty,
  // and componentValue reads those as 0.
  std::vector<std::string> parts(4);
  size_t index = 0;
  for (char ch : defaultValue) {
    if (ch == ',') {
      ++index;
      // The fourth comma raises index to 4, one past the last part, so the loop must stop before
      // it stores another character.
      if (index >= parts.size()) break;  // further components are ignored
    } else {
      parts[index].push_back(ch);
    }
  }
  return parts;
}

u32 CommonIniEditor::componentValue(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  u32 low = 0;  // the value modulo 256: its low 8 bits
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    // Cutting to 8 bits at each digit gives the same result as cutting once at the end, and low
    // stays small: "300" goes 3, 30, 300 and becomes 44.
    low = (low * 10 + u32(text[i] - '0')) & 0xFFu;
  }
  // "-1" gives 256 - 1 = 255. The mask is for a low of 0, where 256 has to become 0 again.
  return negative ? (256u - low) & 0xFFu : low;
}

void CommonIniEditor::setInputsEnabled(bool enabled) {
  for (gui::IGUIElement* element : input) {
    if (element != nullptr) element->setEnabled(enabled);
  }
}

void CommonIniEditor::processEvent(const SEvent& event) {
  win->setRelativePosition(wrect);
  // The selector gets every event while a colour is being picked, so the editor's own Ok and
  // Cancel do not react until it closes.
  if (colorState >= 0) {
    sel.processEvent(event);
    if (!sel.isVisible()) {
      if (sel.lastSuccess()) {
        // The picked colour goes into ini here, when the selector closes with Ok; the editor's own
        // Ok only fills in components that are still missing.
        const video::SColor color = sel.getColor();
        const u32 values[4] = {color.getRed(), color.getGreen(), color.getBlue(),
                               color.getAlpha()};
        for (int k = 0; k < 4; ++k) {
          ini->set(section, key[size_t(colorState)] + COLOR_SUFFIX[k],
                   convertToString<unsigned int>(values[k]));
        }
      }
      setInputsEnabled(true);
      colorState = -1;
    }
    return;
  }
  // Without rows the pointers in input are stale and must not be compared or used.
  if (event.EventType != EET_GUI_EVENT || agg == nullptr) return;
  gui::IGUIElement* caller = event.GUIEvent.Caller;
  switch (event.GUIEvent.EventType) {
    case gui::EGET_EDITBOX_CHANGED:
      for (s32 i = 0; i < fieldCount; ++i) {
        const size_t n = size_t(i);
        if (input[n] != caller || (valType[n] != INT && valType[n] != DOUBLE && valType[n] != STRING)) {
          continue;
        }
        const std::wstring text = caller->getText();
        // Each change is checked against the last accepted text: in an INT box, "12" turned into
        // "12x" goes back to "12".
        if (isCorrectType(text, valType[n])) {
          lastContent[n] = text;
        } else {
          caller->setText(lastContent[n].c_str());
        }
        break;
      }
      break;
    case gui::EGET_ELEMENT_FOCUSED:
    case gui::EGET_ELEMENT_HOVERED:
      // Only an element of this editor is raised: the event may come out of a queue that
      // outlived its caller (a box or window removed since), which must not be touched then.
      if (fieldCount > 0 && caller != nullptr && findGUIElement(win, caller)) bringToFrontRecursive(caller);
      break;
    case gui::EGET_BUTTON_CLICKED: {
      for (s32 i = 0; i < fieldCount; ++i) {
        const size_t n = size_t(i);
        if (!isColor(i) || input[n] != caller) continue;
        // Remembers which field the colour belongs to and switches processEvent over to the
        // selector.
        colorState = i;
        std::vector<std::string> parts = colorComponents(defaultValue[n]);
        for (int k = 0; k < 4; ++k) {
          const std::string stored = key[n] + COLOR_SUFFIX[k];
          // Stored components replace the default one at a time: default "255,0,0" with only a
          // stored .G of 128 opens as 255, 128, 0.
          if (ini->isAvailable(section, stored)) parts[size_t(k)] = ini->get(section, stored);
        }
        // SColor takes alpha first, hence parts[3] in front. The colour must be set before select,
        // which copies it into the widgets.
        sel.setColor(video::SColor(componentValue(parts[3]), componentValue(parts[0]),
                                   componentValue(parts[1]), componentValue(parts[2])));
        sel.select(valType[n] == COLOR_RGBA);
        setInputsEnabled(false);
        return;
      }
      if (caller == ok) {
        lastSucc = true;
        for (s32 i = 0; i < fieldCount; ++i) {
          const size_t n = size_t(i);
          switch (valType[n]) {
            case INT:
            case DOUBLE:
            case STRING:
              ini->set(section, key[n], convertWStringToUtf8String(input[n]->getText()));
              break;
            case BOOLEAN:
              ini->set(section, key[n],
                       static_cast<BeautifulCheckBox*>(input[n])->isChecked() ? "1" : "0");
              break;
            case ONE_OF: {
              auto* combo = static_cast<gui::IGUIComboBox*>(input[n]);
              // With nothing selected the first choice is stored, the same fallback that edit
              // uses.
              const s32 selected = combo->getSelected() >= 0 ? combo->getSelected() : 0;
              ini->set(section, key[n],
                       combo->getItemCount() > 0
                           ? convertWStringToUtf8String(combo->getItem(u32(selected)))
                           : std::string());
              break;
            }
            case COLOR_RGB:
            case COLOR_RGBA: {
              const std::vector<std::string> parts = colorComponents(defaultValue[n]);
              const int count = valType[n] == COLOR_RGBA ? 4 : 3;
              for (int k = 0; k < count; ++k) {
                const std::string stored = key[n] + COLOR_SUFFIX[k];
                // Components already in the file are left alone, whether they were loaded or just
                // set through the selector. A component that the default lacks is stored as an
                // empty text.
                if (!ini->isAvailable(section, stored)) ini->set(section, stored, parts[size_t(k)]);
              }
              break;
            }
            default:
              ini->set(section, key[n], defaultValue[n]);
              break;
          }
        }
        win->setVisible(false);
        // Only after the loop, which still reads the widgets. The clicked button hangs on the
        // window, not on agg, so it outlives the rows.
        removeGUI();
      } else if (caller == cancel) {
        cancelEdit();
      } else if (help != nullptr && caller == help) {
        customization->OnHelpButtonPressed(helpFile);
      }
      break;
    }
    default:
      break;
  }
  fitDropDowns();
}

void CommonIniEditor::fitDropDowns() {
  // Ok and Cancel reach this call through the end of processEvent with the rows already gone, and
  // render calls it every frame, open or not.
  if (agg == nullptr) return;
  const s32 bh = c->getRecommendedButtonHeight();
  for (s32 i = 0; i < fieldCount; ++i) {
    if (valType[size_t(i)] == ONE_OF) fitDropDownItemHeight(input[size_t(i)], bh);
  }
}

bool CommonIniEditor::isVisible() {
  return win->isVisible();
}

bool CommonIniEditor::lastSuccess() {
  return lastSucc;
}

void CommonIniEditor::render() {
  fitDropDowns();
  sel.render();
}

// lastSucc stays false as edit set it, which is how the owner tells this from Ok once the window
// is hidden.
void CommonIniEditor::cancelEdit() {
  win->setVisible(false);
  removeGUI();
}

void CommonIniEditor::removeGUI() {
  // Makes a second call do nothing, for instance when edit follows a finished one.
  if (agg == nullptr) return;
  agg->remove();
  agg = nullptr;
  scrollBar = nullptr;
}

// Runs after every keystroke, so it has to accept unfinished input: an empty text and a lone "-"
// pass for both number types, and "." for DOUBLE.
bool CommonIniEditor::isCorrectType(const std::wstring& content, ValueType type) {
  const std::string text = convertWStringToUtf8String(content);
  auto isDigit = [](char ch) { return ch >= '0' && ch <= '9'; };
  switch (type) {
    case STRING:
      return true;
    case INT:
      if (text.empty()) return true;
      if (!isDigit(text[0]) && text[0] != '-') return false;
      // Leaves out the first character, which was checked above, so a minus can stand only in
      // front. begin() + 1 is valid because an empty text has already returned.
      return std::all_of(text.begin() + 1, text.end(), isDigit);
    case DOUBLE: {
      if (text.empty()) return true;
      if (!isDigit(text[0]) && text[0] != '-' && text[0] != '.') return false;
      // At most one point in the whole text: "-.5" passes, "1.2.3" does not. An exponent as in
      // "1e3" is refused by the digit check below.
      if (std::count(text.begin(), text.end(), '.') > 1) return false;
      return std::all_of(text.begin() + 1, text.end(),
                         [&](char ch) { return isDigit(ch) || ch == '.'; });
    }
    default:
      return false;
  }
}

gui::IGUIEnvironment* CommonIniEditor::getGUIEnvironment() {
  return env;
}

video::IVideoDriver* CommonIniEditor::getVideoDriver() {
  return driver;
}

ICommonAppContext* CommonIniEditor::getContext() {
  return c;
}

gui::IGUIWindow* CommonIniEditor::getWindow() {
  return win;
}
