/*
 * Builds settings editors on one customisation object shared by the whole program. Both
 * constructors run init on it while the base class's arguments are evaluated, so context and
 * textures are in place before CommonIniEditor is constructed. A later editor therefore re-points
 * the object for earlier ones too.
 */
#include "IniEditor.h"

#include "IniEditorCustomization.h"

namespace {

IniEditorCustomization thisCustomization;

}  // namespace

IniEditorCustomization& IniEditor::customization() {
  return thisCustomization;
}

IniEditor::IniEditor(ICommonAppContext* ctx, const std::string& section, irr::s32 fieldCount,
                     std::string* keys, std::string* fieldNames, std::string* defaultValues,
                     ValueType* valTypes, const char* helpFile)
    : CommonIniEditor(ctx, section, fieldCount, keys, fieldNames, defaultValues, valTypes,
                      thisCustomization.init(ctx), helpFile) {}

IniEditor::IniEditor(ICommonAppContext* ctx, const std::string& section,
                     const std::wstring& guiCode, const char* helpFile)
    : CommonIniEditor(ctx, section, guiCode, thisCustomization.init(ctx), helpFile) {}

IniEditor::~IniEditor() = default;
