#ifndef MANUALWINDOWSTANDIN_H_INCLUDED
#define MANUALWINDOWSTANDIN_H_INCLUDED

#include <irrTypes.h>

#include <functional>
#include <string>

class ICommonAppContext;

// Stands in for the panel manager's manual window until the panel manager exists: a
// full-screen hypertext view of the help pages in "media/doc" with an Ok button, shown
// and run in a modal loop until Ok (or the back key) closes it.
class ManualWindowStandIn {
 public:
  // Run once per frame of the loop, after the frame is drawn; false ends the loop (the
  // program's frame service answers false for a processed size change). Without it the
  // loop only yields the processor between frames.
  static std::function<bool()> frameService;

  // Shows `page` of the help pages and returns when the user has closed it.
  static void showAndWait(ICommonAppContext* ctx, const std::string& page);

  // The engine id of the Ok button.
  static constexpr irr::s32 OK_BUTTON_ID = 0x4d414e;
};

#endif
