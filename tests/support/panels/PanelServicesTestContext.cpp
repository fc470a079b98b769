#include "PanelServicesTestContext.h"

#include "FlexibleFontManager.h"
#include "IniFile.h"
#include "TestFonts.h"

PanelServicesTestContext::PanelServicesTestContext(irr::IrrlichtDevice* device,
                                                   std::vector<ISensorData::Type> types,
                                                   const std::string& font)
    : TestAppContext(device, 100, 40), sensors(std::move(types)) {
  PanelManager::Environment env;
  env.context = this;
  env.isPortrait = [this] { return portrait; };
  env.yieldAndUpdate = [this] { return frameService ? frameService() : 0; };
  if (!font.empty()) {
    fonts = makeFontManager(device);
    env.loadFont = [this, font](const std::string&, std::string*) {
      return loadGeneratedFont(fonts, font);
    };
  }
  panels = std::make_unique<PanelManager>(env);
  IniFile none;
  panels->loadFontSettingsFromIni(&none);
}

PanelServicesTestContext::~PanelServicesTestContext() {
  panels.reset();
  delete fonts;
}

Aircraft* PanelServicesTestContext::addAircraft(double inverseGlideRatio, int32_t vbe,
                                                int32_t vbg) {
  auto profile = std::make_unique<Aircraft>();
  profile->inverseGlideRatio = inverseGlideRatio;
  profile->Vbe = vbe;
  profile->Vbg = vbg;
  Aircraft* raw = profile.get();
  aircraft.addAircraft(std::move(profile));
  return raw;
}
