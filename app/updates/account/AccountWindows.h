#ifndef ACCOUNTWINDOWS_H_INCLUDED
#define ACCOUNTWINDOWS_H_INCLUDED

// The login and account-creation windows of the data-package window: full-screen windows built
// from "media/GUI/login.gui" and "media/GUI/createAccount.gui", hidden until the data-package
// window needs an account. The update manager owns them (UpdateManager::initAccountWindows).

#include <memory>
#include <string>

class GUI;
class SpinningGUIImage;

namespace irr::gui {
class IGUIButton;
class IGUIEditBox;
class IGUIElement;
class IGUIStaticText;
class IGUIWindow;
}  // namespace irr::gui

struct AccountWindows {
  AccountWindows();
  ~AccountWindows();
  AccountWindows(const AccountWindows&) = delete;
  AccountWindows& operator=(const AccountWindows&) = delete;

  // Why a window is left out (a missing file or element); empty when it was built.
  std::string loginProblem;
  std::string createAccountProblem;

  irr::gui::IGUIWindow* loginWindow = nullptr;
  std::unique_ptr<GUI> loginGUI;
  irr::gui::IGUIEditBox* accountEdit = nullptr;
  irr::gui::IGUIEditBox* passEdit = nullptr;
  irr::gui::IGUIButton* showPassButton = nullptr;
  irr::gui::IGUIButton* connectButton = nullptr;
  irr::gui::IGUIButton* cancelButton = nullptr;
  irr::gui::IGUIButton* webpageButton = nullptr;
  irr::gui::IGUIStaticText* homepageText = nullptr;
  irr::gui::IGUIStaticText* waitText = nullptr;
  SpinningGUIImage* waitImage = nullptr;

  irr::gui::IGUIWindow* createAccountWindow = nullptr;
  std::unique_ptr<GUI> createAccountGUI;
  irr::gui::IGUIStaticText* accountIdLabel = nullptr;
  irr::gui::IGUIStaticText* passwordLabel = nullptr;
  irr::gui::IGUIStaticText* repeatLabel = nullptr;
  irr::gui::IGUIEditBox* accountIdEdit = nullptr;
  irr::gui::IGUIEditBox* newPassEdit = nullptr;
  irr::gui::IGUIEditBox* repeatPassEdit = nullptr;
  irr::gui::IGUIButton* showButton = nullptr;
  irr::gui::IGUIButton* createCancelButton = nullptr;
  irr::gui::IGUIButton* createButton = nullptr;

  // Remove a window and its widgets from the GUI environment and forget them.
  void removeLogin();
  void removeCreateAccount();
  bool isLoginVisible() const;
  bool isCreateAccountVisible() const;
};

// Which of the two windows were shown before the screen changed.
struct AccountWindowsShown {
  bool login = false;
  bool createAccount = false;
};

// What an event of the data-package window's loop was to the account windows.
enum class AccountWindowEvent {
  NOT_MINE,
  HANDLED,
  // The login window was cancelled: the data-package window closes too.
  CLOSE_DATA_WINDOW
};

#endif
