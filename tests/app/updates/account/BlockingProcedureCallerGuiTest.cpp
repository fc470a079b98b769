/*
 * Drives a blocking wait for a remote answer on a null device, with a scripted client in place of
 * the network. The wait calls the client's update(), and each call runs one step, which posts
 * input, delivers an answer or closes the device. A wait takes only the answer whose id it was
 * given, and every value delivered must be freed exactly once, by a handler or by the caller
 * itself. The tests follow this with a counter of live values and a receiver that counts key
 * events.
 */
#include "BlockingProcedureCaller.h"
#include "CMBox.h"
#include "Drawer2D.h"
#include "NullDevice.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// A client whose update() runs the next scripted step (a delivery to the caller, or anything
// else), one per call, and counts the calls.
struct ScriptedRPC : public IRPC {
  // Steps run inside blockForResult, on the same thread, so they may call straight back into the
  // caller that is waiting.
  std::vector<std::function<void()>> steps;
  size_t updates = 0;
  std::vector<IRemoteProcedureCaller*> removed;

  bool callRemoteProcedure(const std::string&, const std::vector<IRPCValue*>& values, IRemoteProcedureCaller*, uint32_t,
                           bool) override {
    // The argument values arrive as raw pointers and nothing else here keeps them, so the fake
    // frees them.
    for (IRPCValue* v : values) delete v;
    return true;
  }
  void registerCallReceiver(const std::string&, IRemoteProcedureCallReceiver*) override {}
  void unregisterCallReceiver(const std::string&, IRemoteProcedureCallReceiver*) override {}
  void removeProcedureCaller(IRemoteProcedureCaller* caller) override { removed.push_back(caller); }
  void update() override {
    // The script may be shorter than the wait: calls past its end run nothing but are still
    // counted.
    if (updates < steps.size()) steps[updates]();
    ++updates;
  }
};

// Counts the key events that reach it.
struct CountingReceiver : public irr::IEventReceiver {
  int events = 0;
  bool OnEvent(const irr::SEvent& e) override {
    if (e.EventType == irr::EET_KEY_INPUT_EVENT) ++events;
    // Returning false leaves the event unhandled, so the device passes it on to the GUI as well.
    // That lets the test see both places a key can reach.
    return false;
  }
};

// Counts deletions, so that a test sees a value freed.
struct Counted : public NULLValue {
  // Shared by all tests in the process, so each one sets it to 0 before it counts.
  static int alive;
  Counted() { ++alive; }
  ~Counted() override { --alive; }
};
int Counted::alive = 0;

irr::SEvent keyPress() {
  irr::SEvent e{};
  e.EventType = irr::EET_KEY_INPUT_EVENT;
  e.KeyInput.Key = irr::KEY_KEY_A;
  e.KeyInput.Char = L'a';
  e.KeyInput.PressedDown = true;
  return e;
}

}  // namespace

TEST(BlockingProcedureCaller, WaitsForItsAnswerWithoutInput) {
  NullScreen screen;
  Drawer2D::initStaticVars();
  Drawer2D drawer(screen.device);
  ScriptedRPC rpc;
  CountingReceiver receiver;
  screen.device->setEventReceiver(&receiver);
  irr::gui::IGUIEditBox* edit = screen.env->addEditBox(L"", irr::core::recti(0, 0, 100, 30));
  screen.env->setFocus(edit);
  Counted::alive = 0;
  {
    // The inner scope destroys the caller before the client and the device it points to, so that
    // its removal from the client can be checked afterwards.
    BlockingProcedureCaller caller(&rpc, screen.device, &drawer, nullptr);
    int frames = 0;
    std::vector<uint32_t> handled;
    irr::SEvent release = keyPress();
    release.KeyInput.PressedDown = false;
    // Five steps make five updates: two key events, a result for id 3, an error for id 4, and at
    // last the result for id 5, which is the id waited for. Only that one may reach a handler.
    rpc.steps = {
        [&] { screen.device->postEventFromUser(keyPress()); },   // input while waiting reaches nobody
        // ... but a key let go reaches the program (which tracks the keys held), not the GUI.
        [&] { screen.device->postEventFromUser(release); },
        [&] { caller.OnProcedureResult(new Counted(), 3); },     // an answer of an earlier wait: freed
        [&] { caller.OnProcedureError(1, "x", new Counted(), 4); },
        [&] { caller.OnProcedureResult(new Counted(), 5); },
    };
    const bool result = caller.blockForResult(
        5,
        [&](IRPCValue* v, uint32_t id) {
          handled.push_back(id);
          delete v;
          return true;
        },
        [&](int32_t, const std::string&, IRPCValue* data, uint32_t id) {
          handled.push_back(id);
          delete data;
          return false;
        },
        [&] { ++frames; });
    EXPECT_TRUE(result);
    EXPECT_EQ(handled, std::vector<uint32_t>{5});
    EXPECT_EQ(rpc.updates, 5u);
    // Three values were created. The caller freed those of ids 3 and 4, the handler that of id 5.
    EXPECT_EQ(Counted::alive, 0);
    EXPECT_EQ(receiver.events, 1);
    EXPECT_STREQ(edit->getText(), L"");  // nor the GUI
    EXPECT_EQ(screen.device->getEventReceiver(), &receiver);  // restored
    // Sent after the text check above, because the receiver lets the event through and the edit
    // box still has the focus.
    screen.device->postEventFromUser(keyPress());
    EXPECT_EQ(receiver.events, 2);

    // After the wait no handler runs: a late answer is freed.
    caller.OnProcedureResult(new Counted(), 5);
    EXPECT_EQ(Counted::alive, 0);
    EXPECT_EQ(handled.size(), 1u);
  }
  ASSERT_EQ(rpc.removed.size(), 1u);  // it leaves the client when it goes
  // The receiver is destroyed before the screen, as it was declared later, so the device must let
  // go of it first.
  screen.device->setEventReceiver(nullptr);
}

TEST(BlockingProcedureCaller, TheDefaultErrorHandlerShowsTheMessageWithOK) {
  NullScreen screen;
  Drawer2D::initStaticVars();
  Drawer2D drawer(screen.device);
  ScriptedRPC rpc;
  BlockingProcedureCaller caller(&rpc, screen.device, &drawer, nullptr);
  Counted::alive = 0;
  rpc.steps = {[&] { caller.OnProcedureError(-32603, "Sending of request unsuccessful.", new Counted(), 8); }};
  bool handlerRan = false;
  // No error handler is passed here, so the error for id 8 goes to the default one, which frees
  // the data and makes the wait return false.
  EXPECT_FALSE(caller.blockForResult(8, [&](IRPCValue* v, uint32_t) {
    handlerRan = true;
    delete v;
    return true;
  }));
  EXPECT_FALSE(handlerRan);
  EXPECT_EQ(Counted::alive, 0);
  // The box stays after the wait.
  const irr::core::list<irr::gui::IGUIElement*>& children = screen.env->getRootGUIElement()->getChildren();
  ASSERT_EQ(children.size(), 1u);
  auto* box = dynamic_cast<CMBox*>(*children.begin());
  ASSERT_NE(box, nullptr);
  std::vector<std::wstring> texts;
  // A std::function rather than auto, because the lambda has to call itself to walk down the
  // element tree.
  std::function<void(irr::gui::IGUIElement*)> collect = [&](irr::gui::IGUIElement* e) {
    if (e->getText() && *e->getText()) texts.push_back(e->getText());
    for (irr::gui::IGUIElement* c : e->getChildren()) collect(c);
  };
  collect(box);
  EXPECT_NE(std::find(texts.begin(), texts.end(), L"Sending of request unsuccessful."), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), L"OK"), texts.end());
}

TEST(BlockingProcedureCaller, AClosedWindowEndsTheWait) {
  NullScreen screen;
  Drawer2D::initStaticVars();
  Drawer2D drawer(screen.device);
  ScriptedRPC rpc;
  BlockingProcedureCaller caller(&rpc, screen.device, &drawer, nullptr);
  // No answer ever comes in this script; closing the device is what ends the loop, and the result
  // is false.
  rpc.steps = {[&] { screen.device->closeDevice(); }};
  EXPECT_FALSE(caller.blockForResult(2, [](IRPCValue* v, uint32_t) {
    delete v;
    return true;
  }));
  Counted::alive = 0;
  caller.OnProcedureResult(new Counted(), 2);  // too late: freed, no handler
  EXPECT_EQ(Counted::alive, 0);
}

TEST(BlockingProcedureCaller, IconSizeAndTurn) {
  EXPECT_EQ(BlockingProcedureCaller::iconSize({800, 480}), 31);
  EXPECT_EQ(BlockingProcedureCaller::iconSize({1280, 800}), 50);
  EXPECT_EQ(BlockingProcedureCaller::iconRotation(0.0), 0.f);
  // 1.25 s is a quarter of the 5 s turn, hence 90 degrees, with a negative sign for the direction.
  EXPECT_EQ(BlockingProcedureCaller::iconRotation(1.25), -90.f);
  EXPECT_EQ(BlockingProcedureCaller::iconRotation(5.0), 0.f);  // one turn in 5 s
}
