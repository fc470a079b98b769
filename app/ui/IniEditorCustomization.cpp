#include "IniEditorCustomization.h"

#include "ICommonAppContext.h"
#include "ManualPage.h"
#include "Skin.h"

#include <irrlicht.h>

using namespace irr;

IniEditorCustomization* IniEditorCustomization::init(ICommonAppContext* ctx) {
  this->ctx = ctx;
  video::IVideoDriver* driver = ctx->getIrrlichtDevice()->getVideoDriver();
  alphaBack = driver->getTexture(ctx->getPath("media/alpha_back.png").c_str());
  whiteBack = driver->getTexture(ctx->getPath("media/white.png").c_str());
  return this;
}

s32 IniEditorCustomization::buttonStyle(const char* name) const {
  // The application's skin is the one installed in the GUI; looked up on every call, so
  // a skin built later is found.
  auto* skin = dynamic_cast<Skin*>(ctx->getIrrlichtDevice()->getGUIEnvironment()->getSkin());
  return skin != nullptr ? skin->getButtonStyle(std::string(name)) : -1;
}

s32 IniEditorCustomization::getCancelButtonId() {
  return buttonStyle("cancellation");
}

s32 IniEditorCustomization::getOkButtonId() {
  return buttonStyle("confirmation");
}

void IniEditorCustomization::OnHelpButtonPressed(const std::string& helpFile) {
  ManualPage::open(helpFile);
}
