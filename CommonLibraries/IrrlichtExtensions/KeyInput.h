#ifndef KEYINPUT_H_INCLUDED
#define KEYINPUT_H_INCLUDED

#include "IInput.h"

class ICommonAppContext;

// The hardware or platform keyboard: draws nothing and lets every event through; it only asks
// the application to show or hide the platform's own soft keyboard.
class KeyInput : public IInput {
 public:
  KeyInput(ICommonAppContext* c, bool preferred);

  void render() override {}
  bool processEvent(const irr::SEvent& event) override;
  void OnSelect() override;
  void setColor(irr::video::SColor /*color*/) override {}
  void OnDeSelect() override;
  // The preference, whatever the kind of edit box.
  bool isPreferredInput(irr::s32 editBoxId) override;

  void setPreferred(bool p) { preferred = p; }
  bool isPreferred() const { return preferred; }

 private:
  ICommonAppContext* c;
  bool preferred;
};

#endif
