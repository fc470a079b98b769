/*
 * Checks when the rating prompt is due, how its counters survive between launches, and where each
 * button of the prompt leads. Launches holds what outlasts a single run: the state file, the null
 * screen, the clock and records of the callbacks. Each launch() builds a new RateMeManager on the
 * same path, so counts carry over through the file alone. The element tests find the open box
 * among the prompt's children, click it and search again, because a click replaces the box.
 */
#include "CMBox.h"
#include "EditBoxDialog.h"
#include "IniFile.h"
#include "NullDevice.h"
#include "RateMeGUIElement.h"
#include "RateMeManager.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

const int64_t DAY = 86400;
const int64_t FIRST = 1700000000;

// Looks at direct children only and keeps their order, so a box nested deeper is not found.
template <typename T>
std::vector<T*> childrenOf(irr::gui::IGUIElement* parent) {
  std::vector<T*> found;
  for (irr::gui::IGUIElement* c : parent->getChildren()) {
    if (auto* t = dynamic_cast<T*>(c)) found.push_back(t);
  }
  return found;
}

// Hands the event straight to the owner's handler, so the effects of the click are there when this
// returns, without running the device.
void click(irr::gui::IGUIElement* owner, irr::gui::IGUIButton* button) {
  irr::SEvent e{};
  e.EventType = irr::EET_GUI_EVENT;
  e.GUIEvent.Caller = button;
  e.GUIEvent.EventType = irr::gui::EGET_BUTTON_CLICKED;
  owner->OnEvent(e);
}

// A program's launches against a state file, with the wall clock in the test's hand.
struct Launches {
  TempFolder folder;
  std::string path = folder.path() + "/rateMe.ini";
  NullScreen screen;
  // The manager's clock callback reads this field at each call, so a test sets it before the
  // launch it is meant for.
  int64_t now = FIRST;
  std::vector<std::string> logged;
  int ratings = 0;
  std::vector<std::string> sent;
  bool sendWorks = true;

  // The callbacks hold this object's address, so a manager must not call them after its Launches
  // is gone. The tests declare the Launches first, which makes it the last to be destroyed.
  std::unique_ptr<RateMeManager> launch() {
    return std::make_unique<RateMeManager>(
        path, 20, 20, 5, screen.device, [this] { ++ratings; },
        [this](const std::string& text) {
          sent.push_back(text);
          return sendWorks;
        },
        [this] { return now; }, [this](const std::string& line) { logged.push_back(line); });
  }
  RateMeGUIElement* prompt() {
    auto found = childrenOf<RateMeGUIElement>(screen.env->getRootGUIElement());
    // Null when no prompt is open, otherwise the one added last.
    return found.empty() ? nullptr : found.back();
  }
  // Reads the file anew each time, so a check sees what was written to disk and not what a manager
  // holds in memory.
  std::string stored(const char* key) { return IniFile(path).get("", key); }
};

}  // namespace

TEST(RateMeManager, CountsLaunchesAndDaysAndAsksWhenDue) {
  Launches l;
  l.launch();
  EXPECT_EQ(l.stored("launchTimes"), "1");
  EXPECT_EQ(l.stored("firstLaunchUnixTime"), std::to_string(FIRST));
  EXPECT_EQ(l.prompt(), nullptr);

  struct Case {
    int launch;  // the number of this launch
    int64_t day;
    bool shown;
  };
  const Case cases[] = {{19, 30, false}, {20, 19, false}, {21, 20, true}};
  int launches = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.launch);
    // Stops one short, so that the launch after the loop has the number in the case. For launch 19
    // the count goes from 1 to 18 here, and the manager under test is the 19th.
    while (launches < c.launch - 1) {
      l.launch();
      ++launches;
    }
    // The extra half day shows that only whole days count: 19.5 days after the first launch are
    // 19, still too few.
    l.now = FIRST + c.day * DAY + DAY / 2;
    auto m = l.launch();
    ++launches;
    EXPECT_EQ(m->getDaysSinceFirstRun(), uint32_t(c.day));
    EXPECT_EQ(m->showIfConditionsMet(nullptr), c.shown);
  }
  EXPECT_EQ(l.stored("askAmount"), "1");
  ASSERT_NE(l.prompt(), nullptr);
  // Removing the prompt by hand answers nothing, so neither a wait nor a refusal is stored.
  l.prompt()->remove();

  // Declined on day 25: 45 more days, so not before day 65.
  l.now = FIRST + 25 * DAY;
  // The stored wait is the current day plus 20, here 25 + 20 = 45. The basic 20 days are added to
  // it when the prompt is next considered, which gives day 65.
  l.launch()->setAskMeLater();
  EXPECT_EQ(l.stored("additionalWaitDays"), "45");
  l.now = FIRST + 64 * DAY;
  EXPECT_FALSE(l.launch()->showIfConditionsMet(nullptr));
  l.now = FIRST + 65 * DAY;
  // Four more times at most (five in all).
  for (int i = 0; i < 4; ++i) {
    // Each prompt shown raises askAmount in the file, from 1 to 5 over this loop. The next launch
    // is then refused although the days suffice.
    EXPECT_TRUE(l.launch()->showIfConditionsMet(nullptr));
    l.prompt()->remove();
  }
  EXPECT_FALSE(l.launch()->showIfConditionsMet(nullptr));
  EXPECT_EQ(l.stored("askAmount"), "5");

  // A clock set back before the first launch counts as day 0.
  l.now = FIRST - 3 * DAY;
  EXPECT_EQ(l.launch()->getDaysSinceFirstRun(), 0u);
}

TEST(RateMeManager, ADamagedStateFileIsKeptAsBakAndRebuiltWithALogLine) {
  struct Case {
    const char* name;
    std::string content;
  } cases[] = {
      // Read with a plain conversion, this overflowed the days since the first launch.
      {"a first launch beyond 64 bits", "firstLaunchUnixTime = -99999999999999999999\nlaunchTimes = 3\n"},
      {"a negative first launch", "firstLaunchUnixTime = -5\n"},
      {"a count that is no number", "launchTimes = lots\n"},
      {"a count beyond 32 bits", "askAmount = 4294967296\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Launches l;
    writeFile(l.path, c.content);
    auto m = l.launch();
    EXPECT_EQ(m->getLaunchTimes(), 1u);
    EXPECT_EQ(m->getDaysSinceFirstRun(), 0u);
    EXPECT_EQ(m->getAskAmount(), 0u);
    ASSERT_EQ(l.logged.size(), 1u);
    // A search from the end limited to position 0 matches only at the start, so the line must
    // begin with the path.
    EXPECT_EQ(l.logged[0].rfind(l.path + " ", 0), 0u) << l.logged[0];
    EXPECT_NE(l.logged[0].find("kept as " + l.path + ".bak"), std::string::npos) << l.logged[0];
    EXPECT_EQ(readFile(l.path + ".bak"), c.content);
    EXPECT_EQ(l.stored("launchTimes"), "1");
    EXPECT_EQ(l.stored("firstLaunchUnixTime"), std::to_string(FIRST));
  }
  // A folder in its place is said and left alone.
  Launches folder;
  // The launch still counts as the first in memory, although the state cannot be read.
  ASSERT_EQ(::mkdir(folder.path.c_str(), 0700), 0);
  EXPECT_EQ(folder.launch()->getLaunchTimes(), 1u);
  ASSERT_EQ(folder.logged.size(), 1u);
  EXPECT_NE(folder.logged[0].find("cannot be read; it is left as it is"), std::string::npos)
      << folder.logged[0];
  EXPECT_FALSE(exists(folder.path + ".bak"));

  // A sound file says nothing.
  Launches sound;
  writeFile(sound.path, "launchTimes = 4\nfirstLaunchUnixTime = " + std::to_string(FIRST) + "\n");
  EXPECT_EQ(sound.launch()->getLaunchTimes(), 5u);
  EXPECT_TRUE(sound.logged.empty());
  EXPECT_FALSE(exists(sound.path + ".bak"));
}

TEST(RateMeGUIElement, RateNowOpensTheStoreAndThenTheFeedbackDialog) {
  Launches l;
  auto m = l.launch();
  m->setAskMeLater();  // to see "dontAsk" win over it
  // The test does not delete the element: it hangs in the GUI tree until Cancel in the feedback
  // dialog takes it out.
  auto* element = new RateMeGUIElement(l.screen.device, [&] { ++l.ratings; }, nullptr, m.get());
  element->startLikeBox(nullptr);
  auto boxes = childrenOf<CMBox>(element);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_STREQ(boxes[0]->getTextElement()->getText(), L"Do you enjoy this application?");
  click(boxes[0], boxes[0]->getPositiveButton());
  // The first box is gone after the click, so the old pointer must not be used again.
  boxes = childrenOf<CMBox>(element);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_STREQ(boxes[0]->getPositiveButton()->getText(), L"Rate Now");
  click(boxes[0], boxes[0]->getPositiveButton());
  EXPECT_EQ(l.ratings, 1);
  EXPECT_EQ(l.stored("dontAsk"), "1");
  auto dialogs = childrenOf<EditBoxDialog>(element);
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0]->getEditBox()->getID(), -5);
  EXPECT_STREQ(dialogs[0]->getPositiveButton()->getText(), L"Send");

  click(dialogs[0], dialogs[0]->getNegativeButton());  // Cancel ends the prompt
  EXPECT_EQ(l.prompt(), nullptr);
}

TEST(RateMeGUIElement, NoLeadsToTheFeedbackDialogAndAskLater) {
  Launches l;
  // Set before the first launch, so this later time is itself day 0 and the stored wait is 0 + 20
  // = 20 days, not 23.
  l.now = FIRST + 3 * DAY;
  auto m = l.launch();  // day 0 of its own first launch
  auto* element = new RateMeGUIElement(l.screen.device, nullptr, nullptr, m.get());
  element->startLikeBox(nullptr);
  auto boxes = childrenOf<CMBox>(element);
  ASSERT_EQ(boxes.size(), 1u);
  click(boxes[0], boxes[0]->getNegativeButton());
  EXPECT_EQ(l.stored("additionalWaitDays"), "20");
  EXPECT_EQ(childrenOf<EditBoxDialog>(element).size(), 1u);
  element->remove();
}

// The limit of 10 counts UTF-8 bytes, not characters. Five letters of two bytes make 10 and are
// sent; three euro signs of three bytes make 9 and are refused, while one more plain letter brings
// them to 10.
TEST(RateMeGUIElement, FeedbackIsSentWhenLongEnoughAndKeptWhenItFails) {
  struct Case {
    std::wstring text;
    bool sendWorks;
    bool sent;
    const wchar_t* box;
  };
  const Case cases[] = {
      {L"123456789", true, false, L"Feedback too short (less than 10 characters)."},
      {L"1234567890", true, true, L"Feedback successfully sent. Thank you for your feedback."},
      {L"\u00e9\u00e9\u00e9\u00e9\u00e9", true, true, L"Feedback successfully sent. Thank you for your feedback."},
      {L"\u20ac\u20ac\u20acx", true, true, L"Feedback successfully sent. Thank you for your feedback."},
      {L"\u20ac\u20ac\u20ac", true, false, L"Feedback too short (less than 10 characters)."},
      {L"It works well", false, true, L"Error while sending feedback. Please check your internet connection."},
  };
  for (const Case& c : cases) {
    // Cuts each wide character down to one byte, which is good enough for a trace label but not
    // for comparing text.
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    Launches l;
    l.sendWorks = c.sendWorks;
    auto m = l.launch();
    // Opens the feedback dialog directly, without the two questions before it.
    m->showProvideFeedback(nullptr);
    RateMeGUIElement* element = l.prompt();
    ASSERT_NE(element, nullptr);
    auto dialogs = childrenOf<EditBoxDialog>(element);
    ASSERT_EQ(dialogs.size(), 1u);
    dialogs[0]->getEditBox()->setText(c.text.c_str());
    click(dialogs[0], dialogs[0]->getPositiveButton());

    EXPECT_EQ(l.sent.size(), c.sent ? 1u : 0u);
    auto boxes = childrenOf<CMBox>(element);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_STREQ(boxes[0]->getTextElement()->getText(), c.box);
    dialogs = childrenOf<EditBoxDialog>(element);
    // A failed sending still reaches the callback, so sent alone does not mean that the prompt may
    // close.
    const bool delivered = c.sent && c.sendWorks;
    if (delivered) {
      EXPECT_TRUE(dialogs.empty());
      click(boxes[0], boxes[0]->getPositiveButton());  // "OK" ends the prompt
      EXPECT_EQ(l.prompt(), nullptr);
    } else {
      // The dialog opens again with the text typed.
      ASSERT_EQ(dialogs.size(), 1u);
      EXPECT_EQ(std::wstring(dialogs[0]->getEditBox()->getText()), c.text);
      element->remove();
    }
  }
}
