#ifndef EVENTRECEIVER_H_INCLUDED
#define EVENTRECEIVER_H_INCLUDED

#include "IMultiEventReceiver.h"
#include "TouchMouseTranslator.h"

#include <irrlicht.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

class Context;
class IKeyClosable;

// The window's one event receiver. In the engine's callback it tracks keys and joysticks, takes
// a screenshot on Insert, gives the back key and Escape their meaning (the window in front
// closes as it says, IKeyClosable), asks the sub-receivers, and queues the rest for the main
// and modal loops to drain. A touch is offered
// to the sub-receivers as the left-button mouse event it stands for; unless one takes it, it is
// queued as it came and handed to the GUI as that mouse event.
class EventReceiver : public IMultiEventReceiver {
 public:
  // queueLimit: when this many events wait unread, the next one replaces them all.
  EventReceiver(Context* context, int queueLimit);
  ~EventReceiver() override;

  bool OnEvent(const irr::SEvent& event) override;
  void addSubEventReceiver(irr::IEventReceiver* receiver) override;
  void removeSubEventReceiver(irr::IEventReceiver* receiver) override;

  bool isEventAvailable() const override;
  // The oldest event, left in the queue. An empty queue gives a zeroed user event.
  irr::SEvent getEvent() const;
  // Removes and returns the oldest event. An empty queue gives a zeroed user event.
  irr::SEvent popEvent() override;
  const std::deque<irr::SEvent>& getEventQueue() const;
  // Drops the queued GUI events and keeps the input: after the GUI is built again their
  // callers may be elements that are gone.
  void dropGuiEvents();

  // False for codes outside the key table.
  bool isKeyDown(irr::EKEY_CODE keyCode) const;

  irr::u32 getJoystickCount() const;
  // Out-of-range indices give a zeroed record.
  irr::SEvent::SJoystickEvent getJoystickStatus(irr::u32 index) const;
  irr::SJoystickInfo getJoystickInfo(irr::u32 index) const;
  irr::u32 getLastJoystickUpdateTime(irr::u32 index) const;

  void setModalWindow(irr::gui::IGUIElement* window) override { modalWindow = window; }
  irr::gui::IGUIElement* getModalWindow() const override { return modalWindow; }

  // Mouse events inside the box (inclusive) are queued but kept from the engine's GUI;
  // null switches the box off.
  void setNoMouseEventBox(const irr::core::rect<irr::s32>* box);

  static bool hlp_JoystickEventEquality(const irr::SEvent::SJoystickEvent& a,
                                        const irr::SEvent::SJoystickEvent& b);

  // Writes the frame as the next unused "<n>.png" in the folder (n starts at the
  // folder's entry count plus one), creating the folder when missing. Returns the file
  // written, or empty when there was no frame to read or the file could not be written.
  static std::string saveScreenshot(const std::string& folder, irr::video::IVideoDriver* driver);

 private:
  void init();
  bool handleJoystick(const irr::SEvent::SJoystickEvent& joystick);
  // True when a sub-receiver took the event.
  bool offerToSubReceivers(const irr::SEvent& event);
  bool handleTouch(const irr::SEvent& event);
  // True when the back key was used up.
  bool handleBackKey();
  // How the window in front closes by key (IKeyClosable); null when none is in front or it
  // says nothing (then the menu's own handling of the key runs).
  IKeyClosable* closableInFront() const;
  void enqueue(const irr::SEvent& event);
  bool inNoMouseBox(irr::s32 x, irr::s32 y) const;
  // Whether the GUI element at the point lies in a window (a dialog).
  bool isOverWindow(irr::s32 x, irr::s32 y) const;
  // True for a button click whose button lies behind the modal window.
  bool clicksBehindModalWindow(const irr::SEvent& event) const;

  Context* context;
  irr::IrrlichtDevice* device;
  std::deque<irr::SEvent> eventQueue;
  int queuedCount = 0;
  int queueLimit;
  irr::core::array<irr::SJoystickInfo> joystickInfos;
  std::vector<irr::SEvent::SJoystickEvent> joystickStates;
  std::vector<irr::u32> joystickChangeTimes;
  std::vector<bool> keyStates;
  bool noMouseBoxActive = false;
  irr::core::rect<irr::s32> noMouseBox;
  std::vector<irr::IEventReceiver*> subReceivers;
  // Escape was pressed while a dialog was in front: its release closes that dialog, and
  // neither reaches the shortcuts (Escape's own opens Setup).
  bool escapeCloses = false;
  // Compared, never used: it may be gone while its loop ends.
  irr::gui::IGUIElement* modalWindow = nullptr;
  TouchMouseTranslator touchTranslator;
};

#endif
