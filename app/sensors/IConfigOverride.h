#ifndef ICONFIGOVERRIDE_H_INCLUDED
#define ICONFIGOVERRIDE_H_INCLUDED

#include <string>

class IniFile;
namespace irr {
namespace video {
class ITexture;
}
}  // namespace irr

// A sensor configuration profile: a one-choice recipe that rewrites the sensor part of
// "data/config.ini" for one common hardware situation. The profile chooser lists them and
// runs the chosen one on the loaded settings, which it saves when the profile succeeds.
class IConfigOverride {
 public:
  // The tile's title; may hold line breaks.
  virtual std::wstring getName() = 0;
  // Null: the chooser's own picture.
  virtual irr::video::ITexture* getIcon() { return nullptr; }
  virtual std::string getWebsiteURL() { return ""; }
  virtual bool isApplicableWebsiteURL() { return false; }
  virtual std::wstring getWebsiteButtonLabel() { return L"Website"; }
  virtual std::wstring getDescription() { return L"No description available."; }
  // Rewrites the sensor part of ini (never saving it); true when a complete set-up was
  // written. False (cancelled, a factory or device sensor missing, a device not answering)
  // leaves ini as it was.
  virtual bool OnConfigChosen(IniFile* ini) {
    (void)ini;
    return true;
  }
  virtual ~IConfigOverride() = default;
};

#endif
