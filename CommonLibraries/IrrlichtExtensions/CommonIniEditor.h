#ifndef COMMONINIEDITOR_H_INCLUDED
#define COMMONINIEDITOR_H_INCLUDED

#include "ColorSelector.h"

#include <irrlicht.h>

#include <string>
#include <vector>

class AggregateGUIElement;
class ICommonAppContext;
class IIniEditorCustomization;
class IniFile;

// Edits one section of an IniFile in a full-screen window: one typed row per field of a
// field table (edit box, drop-down, check box, read-only text or colour button), filled
// from the file (defaults for missing keys), written back only on Ok. The editor has no
// loop: its user passes it every event, draws the GUI, calls render each frame, and stops
// when isVisible turns false (or hosts it in an IniEditorGUIElement).
class CommonIniEditor {
 public:
  enum ValueType : irr::s32 {
    INT = 0,
    DOUBLE = 1,
    STRING = 2,
    BOOLEAN = 3,
    NOT_EDITABLE = 4,
    ONE_OF = 5,
    COLOR_RGB = 6,
    COLOR_RGBA = 7,
    TYPE_COUNT = 8
  };
  static const wchar_t* const valueTypeStr[TYPE_COUNT];

  // The field table as arrays of fieldCount entries, allocated with new[]: the editor takes
  // all four (fieldNames are UTF-8 labels). helpFile may be null: no Help button.
  CommonIniEditor(ICommonAppContext* context, const std::string& section, irr::s32 fieldCount,
                  std::string* keys, std::string* fieldNames, std::string* defaultValues,
                  ValueType* valTypes, IIniEditorCustomization* customization,
                  const char* helpFile);
  // The field table from a field code: records "key,label,default,TYPE;" ("\;", "\," and
  // "\\" escape, "\n" is a line feed). An unknown type gives a read-only field.
  CommonIniEditor(ICommonAppContext* context, const std::string& section,
                  const std::wstring& guiCode, IIniEditorCustomization* customization,
                  const char* helpFile);
  virtual ~CommonIniEditor();

  CommonIniEditor(const CommonIniEditor&) = delete;
  CommonIniEditor& operator=(const CommonIniEditor&) = delete;

  virtual void setSection(const std::string& section);
  virtual bool isCorrectType(const std::wstring& content, ValueType type);
  // Builds the rows from ini (not owned; it must outlive the edit) and shows the window.
  virtual void edit(IniFile* ini);
  virtual void processEvent(const irr::SEvent& event);
  virtual bool isVisible();
  virtual bool lastSuccess();
  // The colour preview and the selector's focus; after the GUI is drawn, every frame.
  virtual void render();
  // Closes without writing.
  virtual void cancelEdit();
  virtual irr::gui::IGUIEnvironment* getGUIEnvironment();
  virtual irr::video::IVideoDriver* getVideoDriver();
  virtual ICommonAppContext* getContext();
  virtual irr::gui::IGUIWindow* getWindow();

  // --- For hosts and tests
  ColorSelector& getColorSelector() { return sel; }
  irr::s32 getFieldCount() const { return fieldCount; }
  const std::string& getKey(irr::s32 i) const { return key[i]; }
  const std::wstring& getFieldName(irr::s32 i) const { return fieldName[i]; }
  const std::string& getDefaultValue(irr::s32 i) const { return defaultValue[i]; }
  ValueType getValueType(irr::s32 i) const { return valType[i]; }
  // The element holding field i's value while rows exist; null otherwise.
  irr::gui::IGUIElement* getInput(irr::s32 i) const;
  irr::gui::IGUIButton* getOkButton() const { return ok; }
  irr::gui::IGUIButton* getCancelButton() const { return cancel; }
  irr::gui::IGUIButton* getHelpButton() const { return help; }
  // The rows' scroll bar; null without rows or when all rows fit.
  irr::gui::IGUIElement* getScrollBar() const { return scrollBar; }
  AggregateGUIElement* getRows() const { return agg; }

  // The type of a field-code type name: exact, case-sensitive; anything else NOT_EDITABLE.
  static ValueType typeOfName(const std::wstring& name);
  // The red, green, blue and alpha texts of a colour default ("r,g,b[,a]"); components
  // after the fourth are ignored.
  static std::vector<std::string> colorComponents(const std::string& defaultValue);
  // A component's low 8 bits, read as a decimal integer the way atoi does (blanks, sign,
  // digits), without overflow whatever its length; nothing to read gives 0.
  static irr::u32 componentValue(const std::string& text);

 private:
  void init(const char* helpFile);
  void buildRows();
  void removeGUI();
  void fitDropDowns();
  void setInputsEnabled(bool enabled);
  bool isColor(irr::s32 i) const { return valType[i] == COLOR_RGB || valType[i] == COLOR_RGBA; }

  ICommonAppContext* c;
  IIniEditorCustomization* customization;
  irr::gui::IGUIEnvironment* env;
  irr::video::IVideoDriver* driver;
  std::string section;
  irr::s32 fieldCount = 0;
  std::vector<std::string> key;
  std::vector<std::wstring> fieldName;
  std::vector<std::string> defaultValue;
  std::vector<ValueType> valType;
  std::vector<irr::gui::IGUIElement*> input;
  std::vector<std::wstring> lastContent;
  bool lastSucc = false;
  irr::core::recti wrect;
  irr::gui::IGUIWindow* win = nullptr;
  irr::core::recti prect;
  AggregateGUIElement* agg = nullptr;
  irr::gui::IGUIElement* scrollBar = nullptr;
  irr::gui::IGUIButton* cancel = nullptr;
  irr::gui::IGUIButton* help = nullptr;
  irr::gui::IGUIButton* ok = nullptr;
  ColorSelector sel;
  irr::s32 colorState = -1;
  bool showHelpButton = false;
  std::string helpFile;
  IniFile* ini = nullptr;
};

#endif
