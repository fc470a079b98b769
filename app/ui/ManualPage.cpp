#include "ManualPage.h"

#include <utility>

namespace {

ManualPage::Opener& opener() {
  static ManualPage::Opener current;
  return current;
}

}  // namespace

void ManualPage::setOpener(Opener value) {
  opener() = std::move(value);
}

void ManualPage::open(const std::string& page) {
  // A copy: the opener may replace itself while the page is up.
  const Opener current = opener();
  if (current) current(page);
}
