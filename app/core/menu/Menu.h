#ifndef MENU_H_INCLUDED
#define MENU_H_INCLUDED

#include "IMenu.h"
#include "MenuWindow.h"

#include <irrlicht.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

class Context;
class GUI;
class IWeatherServices;
class ShortcutManager;
class SyncManager;

// Where everything of the main menu goes on a screen: a pure function of the geometry, so the
// layout can be checked without a window.
struct MenuLayout {
  // The ten bar buttons in the order they are made (and their function keys F10, F9, F8 ... F1).
  enum Button {
    MENU = 0,
    CALIB,
    NEXT_PAGE,
    PREV_PAGE,
    RADIO,
    FLIGHT_PLAN,
    NEXT_PROC,
    REFRESH,
    PREV_PROC,
    NEW_PROC,
    BUTTON_COUNT
  };
  std::array<irr::core::rect<irr::s32>, BUTTON_COUNT> buttons;
  irr::core::rect<irr::s32> nextPreview;
  irr::core::rect<irr::s32> prevPreview;
  irr::core::rect<irr::s32> menuWindow;
  irr::core::rect<irr::s32> altimeterWindow;
  irr::core::rect<irr::s32> playbackWindow;
  irr::core::rect<irr::s32> forwarderWindow;
  irr::core::rect<irr::s32> flightPlanWindow;
  irr::core::rect<irr::s32> customWindow;

  static MenuLayout forGeometry(const MenuGeometry& geometry);
  // Whether the flight-plan button says "FPL": "FlightPlan" is wider (in pixels of the skin's
  // font) than nine tenths of its button.
  static bool shortFlightPlanLabel(int flightPlanTextWidth, const MenuGeometry& geometry);
};

// True when a truly visible window below element (or element itself) overlaps rect; a window's
// children are not looked at.
bool checkGUIOverlap(irr::gui::IGUIElement* element, const irr::core::rect<irr::s32>& rect);
// True when element or one of its visible descendants, reached through visible elements, is a
// visible modal screen.
bool isThereAModalScreen(irr::gui::IGUIElement* element);
// Brings element and its ancestors to the front, unless a modal screen is showing.
void bringToFront(irr::gui::IGUIEnvironment* env, irr::gui::IGUIElement* element);

// The main menu: the bars with the ten function-key buttons and the page previews, the main
// menu window with its Setup and Help choosers, and the menu's windows, made by their
// factories. The panel manager makes it at every layout load and owns it.
class Menu : public IMenu, public MenuHost {
 public:
  static constexpr const char* MENU_GUI_FILE = "media/GUI/newMenu.gui";

  Menu(Context* ctx, bool useColoredButtons);
  ~Menu() override;
  Menu(const Menu&) = delete;
  Menu& operator=(const Menu&) = delete;

  // --- IPanel
  void OnPageChange() override {}
  void render(irr::core::rect<int> rect) override;
  bool processEvent(irr::SEvent event) override;
  std::string getName() override { return "Menu"; }
  void OnProcedureChanged() override;

  // --- IMenu and MenuHost
  void setVisible(bool visible) override;
  void setEnabled(bool enabled) override;
  void hideMenuWindows() override;
  void showAltimeterSettings() override;
  void showPlaybackGUI() override;
  void renderAfterGUI() override;
  void renderInMenuPreview() override;
  void OnSensorChanged() override;
  Context* getContext() override { return ctx; }
  const MenuGeometry& getGeometry() const override { return geometry; }
  void hideGUIWindowsExcept(irr::gui::IGUIElement* window,
                            const irr::core::rect<irr::s32>& rect) override;
  void hideWindowsButRadiosAndPlayback() override { hideTheWindows(); }

  // --- For tests and the program's other ways in
  irr::gui::IGUIButton* getBarButton(MenuLayout::Button which) const { return bar[which]; }
  irr::gui::IGUIWindow* getMenuWindow() const { return menuWindow; }
  const MenuLayout& getLayout() const { return layout; }
  // The main menu window's button of a definition id ("bsetup" ...); null when absent.
  irr::gui::IGUIButton* getMenuWindowButton(const std::string& id) const;
  irr::gui::IGUIElement* getSetupChooser() const { return setupChooser; }
  irr::gui::IGUIElement* getHelpChooser() const { return helpChooser; }
  const std::vector<irr::gui::IGUIButton*>& getSetupChooserButtons() const {
    return setupChooserButtons;
  }
  const std::vector<irr::gui::IGUIButton*>& getHelpChooserButtons() const {
    return helpChooserButtons;
  }
  irr::gui::IGUIElement* getRestoreBox() const { return restoreBox; }
  irr::gui::IGUIElement* getExitBox() const { return exitBox; }
  // The user-data sync window, made hidden at the first "bsync"; null before.
  SyncManager* getSyncManager() const { return syncManager; }
  // The windows the menu hides together, in their order (the main menu window second).
  const std::vector<irr::gui::IGUIElement*>& getMenuWindows() const { return menuWindows; }
  // The forwarding, flight-plan and own-chart-elements windows; null when their definition was
  // missing.
  irr::gui::IGUIWindow* getFlightPlanWindow() const {
    return flightPlan ? flightPlan->getWindow() : nullptr;
  }
  irr::gui::IGUIWindow* getForwarderWindow() const {
    return forwarder ? forwarder->getWindow() : nullptr;
  }
  irr::gui::IGUIWindow* getCustomElementWindow() const {
    return customElements ? customElements->getWindow() : nullptr;
  }

  // The entries of the two choosers, in their order.
  static const std::vector<std::wstring>& setupEntries();
  static const std::vector<std::wstring>& helpEntries();

 private:
  Context* ctx;
  irr::IrrlichtDevice* device;
  irr::gui::IGUIEnvironment* env;
  ShortcutManager* shortcuts;
  MenuGeometry geometry;
  MenuLayout layout;

  std::array<irr::gui::IGUIButton*, MenuLayout::BUTTON_COUNT> bar{};

  std::unique_ptr<MenuWindow> radios;
  std::unique_ptr<MenuWindow> altimeter;
  std::unique_ptr<MenuWindow> playback;
  std::unique_ptr<MenuWindow> forwarder;
  std::unique_ptr<MenuWindow> flightPlan;
  std::unique_ptr<MenuWindow> customElements;

  irr::gui::IGUIWindow* menuWindow = nullptr;
  std::unique_ptr<GUI> menuGUI;
  irr::gui::IGUIButton* setupButton = nullptr;
  irr::gui::IGUIButton* changeButton = nullptr;
  irr::gui::IGUIButton* qnhButton = nullptr;
  irr::gui::IGUIButton* weatherButton = nullptr;
  irr::gui::IGUIButton* updateChartButton = nullptr;
  irr::gui::IGUIButton* syncButton = nullptr;
  irr::gui::IGUIButton* logbookButton = nullptr;
  irr::gui::IGUIButton* manualButton = nullptr;
  SyncManager* syncManager = nullptr;

  // Open choosers and questions: compared with an event's caller, never dereferenced (but a
  // chooser is removed when one of its buttons was pressed).
  irr::gui::IGUIElement* setupChooser = nullptr;
  std::vector<irr::gui::IGUIButton*> setupChooserButtons;
  irr::gui::IGUIElement* helpChooser = nullptr;
  std::vector<irr::gui::IGUIButton*> helpChooserButtons;
  irr::gui::IGUIElement* restoreBox = nullptr;
  irr::gui::IGUIElement* exitBox = nullptr;

  std::vector<irr::gui::IGUIElement*> menuWindows;
  // The windows in the order they are asked for events.
  std::vector<MenuWindow*> windows;

  // The last left-button release as it arrived, before the GUI acted on it (a message box
  // closes itself on the release that reaches the menu later), and where it landed.
  struct ArrivedRelease {
    irr::s32 x = 0, y = 0;
    bool onWindowInFront = false;
    bool pending = false;
  };
  ArrivedRelease arrivedRelease;
  std::unique_ptr<irr::IEventReceiver> releaseWatch;

  void createBar(bool useColoredButtons);
  void createMenuWindow();
  void addWindow(std::unique_ptr<MenuWindow>& window, bool inWindowList);

  bool onBarButton(irr::gui::IGUIElement* caller, bool& handled);
  bool onMenuWindowButton(irr::gui::IGUIElement* caller, bool& handled);
  bool onSetupEntry(size_t entry);
  bool onHelpEntry(size_t entry);
  bool onMouse(const irr::SEvent::SMouseInput& mouse);
  // True when the GUI element at the point belongs to a window in front of every visible menu
  // window (a dialog or message box opened over them) rather than to one of them.
  bool isOnWindowInFront(irr::s32 x, irr::s32 y) const;
  bool onBackKey(const irr::SEvent::SKeyInput& key);
  // The shown window in front of the others when it is none of the menu's (a dialog, a
  // chooser, a message box); null otherwise.
  irr::gui::IGUIElement* windowInFront() const;
  bool onAnswer(const irr::SEvent::SGUIEvent& gui, bool yes, bool& handled);

  bool anyMenuWindowVisible() const;
  // Hides the main menu, forwarder, flight-plan and custom element windows only.
  void hideTheWindows();
  // The panel manager's weather part (its dialog is the weather button's window); may be null.
  IWeatherServices* weatherServices() const;
  void hideAllPanelGUI();
  irr::gui::IGUIElement* openChooser(std::vector<irr::gui::IGUIButton*>& buttons,
                                     const std::vector<std::wstring>& labels,
                                     const std::wstring& headline, bool exitStyled);
  void closeChooser(irr::gui::IGUIElement*& chooser, std::vector<irr::gui::IGUIButton*>& buttons);
  irr::gui::IGUIElement* question(const wchar_t* text, const wchar_t* yes, const wchar_t* no);
  void message(const wchar_t* text);
  void openWebPage(const std::string& address);
  void toggleFlightPlan();
  void toggleEditCharts();
  void renderPreview(const irr::core::rect<irr::s32>& preview,
                     const irr::core::rect<irr::s32>& button, int offset, bool arrowRight);
};

#endif
