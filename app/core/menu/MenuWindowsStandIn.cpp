// Stands in for the menu windows and general setup until they are built: none of them exists,
// so the menu leaves their ways in unused.
#include "MenuWindow.h"

std::unique_ptr<MenuWindow> makeRadiosWindow(MenuHost&) { return nullptr; }

std::unique_ptr<MenuWindow> makeAltimeterWindow(MenuHost&) { return nullptr; }

std::unique_ptr<MenuWindow> makePlaybackWindow(MenuHost&) { return nullptr; }

std::unique_ptr<MenuWindow> makeForwarderWindow(MenuHost&) { return nullptr; }

