#ifndef MANUALPAGE_H_INCLUDED
#define MANUALPAGE_H_INCLUDED

#include <functional>
#include <string>

// The help buttons of the dialogs here lead into the program's manual, whose window belongs to
// the instrument screen (app/panels) that this library cannot reach. The application hands in
// the function that shows a page there and returns once the reader has closed it.
namespace ManualPage {

using Opener = std::function<void(const std::string& page)>;

// An empty opener (the default) makes help buttons do nothing.
void setOpener(Opener opener);

// Shows the page (a file of "media/doc") and returns when the manual is closed again.
void open(const std::string& page);

}  // namespace ManualPage

#endif
