// Stands in for the menu windows and general setup until they are built: none of them exists,
// so the menu leaves their ways in unused.
#include "MenuWindow.h"

std::unique_ptr<MenuWindow> makeFlightPlanWindow(MenuHost&) { return nullptr; }

std::unique_ptr<MenuWindow> makeCustomElementWindow(MenuHost&) { return nullptr; }

bool runGeneralSetup(Context&) { return false; }
