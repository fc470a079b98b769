// The flight plan's list table: where each operation puts a leg, which leg is active afterwards,
// which legs it deletes and whether it notifies; the factory registry by position.
#include "DirectProcedureFactory.h"
#include "NullProcedureFactory.h"
#include "ProcedureManager.h"
#include "ScriptedLeg.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// A plan of legs named by letters, the active one given by its letter.
struct Plan {
  // Before the manager: the legs it deletes at its end still report here.
  std::vector<std::string> deleted;
  // The manager gets a null context, so no sensors, chart or panels stand behind the plan and the
  // outcomes checked below come from the leg list alone.
  ProcedureManager manager{nullptr};

  // Each added leg becomes the active one, so after the loop the last letter is active and the
  // constructor then moves the activity to the wanted leg. With "ABC" and 'B', find gives 1 and
  // the second leg is active. The letter must occur in legs; for an empty plan it is ignored and
  // the cases pass 0.
  Plan(const std::string& legs, char active) {
    for (char c : legs) manager.addProcedure(leg(c));
    if (!legs.empty()) manager.setCurrentProcedure(int(legs.find(active)));
  }
  // The leg comes from a bare new and must be handed to the manager, which deletes it. The pointer
  // to the list lets the leg record its name when it is destroyed.
  IProcedure* leg(char name) { return new ScriptedLeg(std::string(1, name), &deleted); }
  // Letters must be unique within a plan, since the first match wins. An absent letter gives null.
  IProcedure* find(char name) {
    for (IProcedure* p : manager.getProcedures())
      if (p->getName() == std::string(1, name)) return p;
    return nullptr;
  }
  // Names from front to back without separators, so "APBC" means P stands second. One letter per
  // leg also makes the length equal to the number of legs.
  std::string order() const {
    std::string s;
    for (const IProcedure* p : manager.getProcedures()) s += p->getName();
    return s;
  }
  // The active leg's name, "-" for none (the null procedure).
  std::string active() const {
    // Compared by pointer and not by name, because the null procedure has a name of its own.
    const IProcedure* p = manager.getCurrentProcedure();
    return p == manager.getNullProcedure() ? "-" : p->getName();
  }
};

// One row: a starting plan, one operation on it, and the state expected afterwards.
struct ListCase {
  const char* what;
  const char* legs;
  char active;
  // Takes the whole plan and not just the manager, so that a case can make new legs and look up
  // existing ones by letter.
  std::function<void(Plan&)> op;
  const char* order;
  const char* activeAfter;
  // By how much the operation raises the manager's revision.
  int notifications;
  // Names of the legs destroyed by the operation, in the order of their destruction.
  const char* deleted;
};

}  // namespace

TEST(ProcedureManagerList, EveryOperationPlacesActivatesDeletesAndNotifiesAsItShould) {
  // A new leg becomes active except when it goes before another leg and the active one lies
  // earlier: with A active, P before C gives "ABPC" and A stays. Deleting the active leg activates
  // its successor, or the new last leg if there is none. An index below zero selects the first
  // leg, one past the end changes nothing. Selecting by index and moving a leg do not notify,
  // while stepping to the next or previous leg does if there is one.
  const ListCase cases[] = {
      {"add appends", "AB", 'A', [](Plan& p) { p.manager.addProcedure(p.leg('P')); }, "ABP", "P", 1, ""},
      {"after current", "ABC", 'B', [](Plan& p) { p.manager.addProcedureAfterCurrent(p.leg('P')); }, "ABPC", "P", 1, ""},
      {"after current, empty", "", 0, [](Plan& p) { p.manager.addProcedureAfterCurrent(p.leg('P')); }, "P", "P", 1, ""},
      {"before current", "ABC", 'B', [](Plan& p) { p.manager.addProcedureBeforeCurrent(p.leg('P')); }, "APBC", "P", 1, ""},
      {"before current, empty", "", 0, [](Plan& p) { p.manager.addProcedureBeforeCurrent(p.leg('P')); }, "P", "P", 1, ""},
      {"before other, active earlier", "ABC", 'A', [](Plan& p) { p.manager.addProcedureBeforeOther(p.leg('P'), p.find('C')); }, "ABPC", "A", 1, ""},
      {"before other, active is other", "ABC", 'C', [](Plan& p) { p.manager.addProcedureBeforeOther(p.leg('P'), p.find('C')); }, "ABPC", "P", 1, ""},
      {"before other, active later", "ABC", 'C', [](Plan& p) { p.manager.addProcedureBeforeOther(p.leg('P'), p.find('B')); }, "APBC", "P", 1, ""},
      {"before other, other absent", "ABC", 'B', [](Plan& p) { p.manager.addProcedureBeforeOther(p.leg('P'), nullptr); }, "ABCP", "B", 1, ""},
      {"before other, empty", "", 0, [](Plan& p) { p.manager.addProcedureBeforeOther(p.leg('P'), nullptr); }, "P", "P", 1, ""},
      {"replace current", "ABC", 'B', [](Plan& p) { p.manager.replaceCurrentProcedure(p.leg('P')); }, "APC", "P", 1, "B"},
      {"replace, empty", "", 0, [](Plan& p) { p.manager.replaceCurrentProcedure(p.leg('P')); }, "P", "P", 1, ""},
      {"delete current, last", "ABC", 'C', [](Plan& p) { p.manager.deleteCurrentProcedure(); }, "AB", "B", 1, "C"},
      {"delete current, middle", "ABC", 'B', [](Plan& p) { p.manager.deleteCurrentProcedure(); }, "AC", "C", 1, "B"},
      {"delete current, single", "A", 'A', [](Plan& p) { p.manager.deleteCurrentProcedure(); }, "", "-", 1, "A"},
      {"delete current, empty", "", 0, [](Plan& p) { p.manager.deleteCurrentProcedure(); }, "", "-", 0, ""},
      {"delete other", "ABC", 'B', [](Plan& p) { p.manager.deleteProcedure(p.find('A')); }, "BC", "B", 1, "A"},
      {"delete the active", "ABC", 'B', [](Plan& p) { p.manager.deleteProcedure(p.find('B')); }, "AC", "C", 1, "B"},
      {"delete a stranger", "AB", 'A', [](Plan& p) { ScriptedLeg x("X"); p.manager.deleteProcedure(&x); }, "AB", "A", 0, ""},
      {"delete all", "ABC", 'B', [](Plan& p) { p.manager.deleteAllProcedures(); }, "", "-", 1, "ABC"},
      {"delete all, empty", "", 0, [](Plan& p) { p.manager.deleteAllProcedures(); }, "", "-", 1, ""},
      {"set -5", "ABC", 'C', [](Plan& p) { p.manager.setCurrentProcedure(-5); }, "ABC", "A", 0, ""},
      {"set 1", "ABC", 'C', [](Plan& p) { p.manager.setCurrentProcedure(1); }, "ABC", "B", 0, ""},
      {"set count", "ABC", 'B', [](Plan& p) { p.manager.setCurrentProcedure(3); }, "ABC", "B", 0, ""},
      {"set, empty", "", 0, [](Plan& p) { p.manager.setCurrentProcedure(0); }, "", "-", 0, ""},
      {"forwards", "ABC", 'A', [](Plan& p) { p.manager.moveCurrentProcedureForwards(); }, "BAC", "A", 0, ""},
      {"forwards, last", "ABC", 'C', [](Plan& p) { p.manager.moveCurrentProcedureForwards(); }, "ABC", "C", 0, ""},
      {"backwards", "ABC", 'C', [](Plan& p) { p.manager.moveCurrentProcedureBackwards(); }, "ACB", "C", 0, ""},
      {"backwards, first", "ABC", 'A', [](Plan& p) { p.manager.moveCurrentProcedureBackwards(); }, "ABC", "A", 0, ""},
      {"moves, empty", "", 0, [](Plan& p) { p.manager.moveCurrentProcedureForwards(); p.manager.moveCurrentProcedureBackwards(); }, "", "-", 0, ""},
      {"next", "ABC", 'A', [](Plan& p) { p.manager.nextProcedure(); }, "ABC", "B", 1, ""},
      {"next, last", "ABC", 'C', [](Plan& p) { p.manager.nextProcedure(); }, "ABC", "C", 0, ""},
      {"previous", "ABC", 'C', [](Plan& p) { p.manager.previousProcedure(); }, "ABC", "B", 1, ""},
      {"previous, first", "ABC", 'A', [](Plan& p) { p.manager.previousProcedure(); }, "ABC", "A", 0, ""},
      {"next and previous, empty", "", 0, [](Plan& p) { p.manager.nextProcedure(); p.manager.previousProcedure(); }, "", "-", 0, ""},
      {"null leg ignored", "AB", 'A', [](Plan& p) { p.manager.addProcedureAfterCurrent(nullptr); }, "AB", "A", 0, ""},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.what);
    Plan plan(c.legs, c.active);
    // Read after the plan is built, because adding the starting legs raises the revision too; only
    // the difference belongs to the operation.
    const unsigned before = plan.manager.getRevision();
    c.op(plan);
    EXPECT_EQ(plan.order(), c.order);
    EXPECT_EQ(plan.active(), c.activeAfter);
    EXPECT_EQ(int(plan.manager.getRevision() - before), c.notifications);
    // Collected while the plan is still alive: the legs left in it add their names only when the
    // manager is destroyed at the end of the pass.
    std::string deleted;
    for (const std::string& name : plan.deleted) deleted += name;
    EXPECT_EQ(deleted, c.deleted);
    EXPECT_EQ(plan.manager.getProcedureCount(), plan.order().size());
    // The active leg's position is the list end exactly when the plan is empty.
    const auto it = plan.manager.getProcedureIterator();
    if (plan.order().empty()) {
      EXPECT_TRUE(it == plan.manager.getProcedures().end());
    } else {
      // Must be an ASSERT, since the next line dereferences the iterator and the list end may not
      // be dereferenced. A failure here also ends the remaining cases.
      ASSERT_TRUE(it != plan.manager.getProcedures().end());
      EXPECT_EQ(*it, plan.manager.getCurrentProcedure());
    }
  }
}

TEST(ProcedureManagerList, TheNullProcedureStandsForAnEmptyPlanAndIsNoTarget) {
  Plan plan("", 0);
  // An empty plan yields a real object and not a null pointer, so callers can ask it for type and
  // name.
  IProcedure* none = plan.manager.getCurrentProcedure();
  EXPECT_EQ(none, plan.manager.getNullProcedure());
  EXPECT_EQ(none->getType(), IProcedure::Null);
  EXPECT_EQ(none->getName(), "Unspecified");
  EXPECT_FALSE(plan.manager.isProcedureTarget(0));

  auto* leg = new ScriptedLeg("V");
  // Type 1 is a free position: the index 42 is set but must not count as long as the type says so.
  leg->locationType = 1;
  leg->locationChartIndex = 42;
  plan.manager.addProcedure(leg);
  EXPECT_FALSE(plan.manager.isProcedureTarget(42)) << "a free position is no element";
  // Changed on the leg after it was added, without telling the manager, so the answer has to come
  // from the leg's state at the time of the call.
  leg->locationType = 2;
  EXPECT_TRUE(plan.manager.isProcedureTarget(42));
  EXPECT_FALSE(plan.manager.isProcedureTarget(41));
}

TEST(ProcedureManagerRegistry, FactoriesArePinnedToTheirPositions) {
  ProcedureManager manager(nullptr);
  EXPECT_TRUE(manager.addProcedureFactory(new NullProcedureFactory()));
  // A direct-to factory at position 2 is refused; the position stays taken.
  EXPECT_TRUE(manager.addProcedureFactory(new DirectProcedureFactory(nullptr)));
  // Refused because a direct-to factory belongs at position 1, yet the attempt uses up position 2.
  EXPECT_FALSE(manager.addProcedureFactory(new DirectProcedureFactory(nullptr)));
  EXPECT_FALSE(manager.addProcedureFactory(nullptr));
  // Two accepted and two refused, the null pointer included: a refusal still counts, so later
  // factories keep their positions.
  EXPECT_EQ(manager.getProcedureFactoryCount(), 4u);
  EXPECT_EQ(manager.getProcedureFactory(1)->getName(), "Direct");
  // A refused position reads as null, just like the indices outside the range, -1 and 4.
  EXPECT_EQ(manager.getProcedureFactory(2), nullptr);
  EXPECT_EQ(manager.getProcedureFactory(-1), nullptr);
  EXPECT_EQ(manager.getProcedureFactory(4), nullptr);
  EXPECT_EQ(manager.findProcedureFactorybyType(IProcedure::Direct), manager.getProcedureFactory(1));
  // The search by type has to pass over the empty positions 2 and 3 and gives null when no factory
  // matches.
  EXPECT_EQ(manager.findProcedureFactorybyType(IProcedure::Holding), nullptr);
  EXPECT_FALSE(manager.areProceduresPossible(nullptr));
}
