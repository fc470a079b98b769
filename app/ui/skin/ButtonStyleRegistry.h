#ifndef BUTTONSTYLEREGISTRY_H_INCLUDED
#define BUTTONSTYLEREGISTRY_H_INCLUDED

#include "ButtonStyle.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

// The skin's button styles: entries of [dark, light] looks found by name or by index. The
// index is what a screen gives its button as engine id; entries are never removed or
// reordered, so an index stays valid for the registry's life.
class ButtonStyleRegistry {
 public:
  // Loads an icon by its program-relative name ("media/gearIcon.png"); null when it cannot.
  using IconLoader = std::function<irr::video::ITexture*(const std::string& name)>;

  // Appends the entry and maps `name` to it (a name added again then reaches only the
  // newer entry). Returns the new index.
  irr::s32 addButtonStyle(const std::string& name, const ButtonStylePair& pair);
  // One look for both modes.
  irr::s32 addButtonStyle(const std::string& name, const ButtonStyle& style);
  // The index of `name` (exact), or -1.
  irr::s32 getButtonStyle(const std::string& name) const;
  // The look of entry `index` in mode 0 (dark) or 1 (light). An index that is no entry
  // gives the look of entry `fallback`, or a plain style when that is no entry either.
  const ButtonStyle& getButtonStyle(irr::s32 index, int mode, irr::s32 fallback = -1) const;
  irr::s32 getButtonStyleCount() const { return irr::s32(styles.size()); }
  bool isStyleIndex(irr::s32 index) const {
    return index >= 0 && size_t(index) < styles.size();
  }

  // Appends the application's 57 styles (indices 0 to 56 in an empty registry), loading
  // each icon file once.
  void addBuiltInStyles(const IconLoader& loadIcon);

 private:
  std::map<std::string, irr::s32> styleIndex;
  std::vector<ButtonStylePair> styles;
};

#endif
