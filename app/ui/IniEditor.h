#ifndef INIEDITOR_H_INCLUDED
#define INIEDITOR_H_INCLUDED

#include "CommonIniEditor.h"

class IniEditorCustomization;

// The settings editor of every setup dialog: a CommonIniEditor on the application's
// customisation. All editors share one customisation, which each new editor points at
// its own context.
class IniEditor : public CommonIniEditor {
 public:
  IniEditor(ICommonAppContext* ctx, const std::string& section, irr::s32 fieldCount,
            std::string* keys, std::string* fieldNames, std::string* defaultValues,
            ValueType* valTypes, const char* helpFile);
  IniEditor(ICommonAppContext* ctx, const std::string& section, const std::wstring& guiCode,
            const char* helpFile);
  ~IniEditor() override;

  // The customisation shared by every editor.
  static IniEditorCustomization& customization();
};

#endif
