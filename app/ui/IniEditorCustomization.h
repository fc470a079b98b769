#ifndef INIEDITORCUSTOMIZATION_H_INCLUDED
#define INIEDITORCUSTOMIZATION_H_INCLUDED

#include "IIniEditorCustomization.h"

class ICommonAppContext;

// The application's side of the settings editor: the skin's "cancellation" and
// "confirmation" button styles, the textures behind the colour preview, the skin styles of
// the editor's containers (panes of style 4, plain spacers 0, image scroll bar 10) and the
// help action, which shows the page in the manual window and waits until it is closed.
class IniEditorCustomization : public IIniEditorCustomization {
 public:
  // Stores the context and loads the two textures; returns this.
  IniEditorCustomization* init(ICommonAppContext* ctx);

  irr::s32 getCancelButtonId() override;
  irr::s32 getOkButtonId() override;
  void OnHelpButtonPressed(const std::string& helpFile) override;
  irr::video::ITexture* getAlphaBackground() override { return alphaBack; }
  irr::video::ITexture* getWhiteBackground() override { return whiteBack; }
  irr::s32 getAggregationID() override { return 4; }
  irr::s32 getInvisibleAggregationID() override { return 4; }
  irr::s32 getAggregatableID() override { return 0; }
  irr::s32 getScrollBarID() override { return 10; }

  ICommonAppContext* getContext() const { return ctx; }

 private:
  // The style's index in the application skin installed in the GUI; -1 without it.
  irr::s32 buttonStyle(const char* name) const;

  ICommonAppContext* ctx = nullptr;
  irr::video::ITexture* alphaBack = nullptr;
  irr::video::ITexture* whiteBack = nullptr;
};

#endif
