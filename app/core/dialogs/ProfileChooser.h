#ifndef PROFILECHOOSER_H_INCLUDED
#define PROFILECHOOSER_H_INCLUDED

#include "dialogs/SensorSetupServices.h"

#include <irrlicht.h>

#include <vector>

class AggregateGUIElement;
class CMBox;
class FittedGUIText;
class IConfigOverride;
class IniFile;
class SensorManager;

// The start-up choice of a sensor configuration profile: one tile per profile (icon, name,
// "More Details") in a scrolled grid, "Use Last Settings" (hidden while nothing is set up) and
// "Help". A tile runs its profile on the loaded settings; when the profile succeeds the
// settings are saved to "data/config.ini" and the chooser closes, else it stays open.
class ProfileChooser {
 public:
  // The grid for a screen of width × height: margin, tile size, columns and rows.
  struct Layout {
    irr::s32 margin;
    irr::s32 tile;
    irr::s32 columns;
    irr::s32 rows;
  };
  static Layout layoutFor(irr::s32 width, irr::s32 height, int profileCount);

  ProfileChooser(SensorManager& sensors, SensorSetupServices services);
  ~ProfileChooser();
  ProfileChooser(const ProfileChooser&) = delete;
  ProfileChooser& operator=(const ProfileChooser&) = delete;

  // Runs until a profile succeeded, "Use Last Settings" was pressed or the device stopped.
  void run(IniFile* ini);

  // While it runs (for tests driving it from the frame service).
  irr::gui::IGUIWindow* getWindow() const { return window; }
  // The tile of profile i; null outside the list.
  AggregateGUIElement* getTile(size_t i) const { return i < tiles.size() ? tiles[i] : nullptr; }
  // The name label of profile i's tile; null outside the list.
  FittedGUIText* getNameText(size_t i) const { return i < names.size() ? names[i] : nullptr; }
  irr::gui::IGUIButton* getUseLastButton() const { return useLast; }
  irr::gui::IGUIButton* getHelpButton() const { return help; }
  irr::gui::IGUIButton* getDetailsButton(size_t i) const {
    return i < details.size() ? details[i] : nullptr;
  }
  // The rows of the grid, spacers left out.
  const std::vector<AggregateGUIElement*>& getRows() const { return rows; }

 private:
  void build(IniFile* ini);
  void close();
  void onButton(irr::gui::IGUIElement* button);
  // Runs the first active tile's profile; true when the chooser is done.
  bool runChosenProfile(IniFile* ini);

  SensorManager& sensors;
  SensorSetupServices services;
  irr::IrrlichtDevice* device;
  irr::gui::IGUIWindow* window = nullptr;
  irr::gui::IGUIButton* useLast = nullptr;
  irr::gui::IGUIButton* help = nullptr;
  std::vector<AggregateGUIElement*> tiles;
  std::vector<FittedGUIText*> names;
  std::vector<AggregateGUIElement*> rows;
  std::vector<irr::gui::IGUIButton*> details;
  // The description box with a website button, and its profile.
  irr::gui::IGUIElement* websiteBox = nullptr;
  IConfigOverride* websiteProfile = nullptr;
  bool open = false;
  // The log line that tells scripts what they can press, due once the built chooser is drawn.
  bool announce = false;
};

#endif
