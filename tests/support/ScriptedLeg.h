#ifndef SCRIPTEDLEG_H_INCLUDED
#define SCRIPTEDLEG_H_INCLUDED

// A leg whose location, checks and course list a test sets directly (its course list is not
// computed: calculateCourseList keeps it). For tests of what reads legs: the maps, the 3D view,
// the manager's list operations.

#include "IProcedure.h"

#include <string>
#include <utility>
#include <vector>

class ScriptedLeg : public IProcedure {
 public:
  explicit ScriptedLeg(std::string name = "Scripted", std::vector<std::string>* deleted = nullptr)
      : IProcedure(nullptr), name(std::move(name)), deleted(deleted) {}
  ~ScriptedLeg() override {
    if (deleted) deleted->push_back(name);
  }

  using IProcedure::locationChartIndex;
  using IProcedure::locationPosition;
  using IProcedure::locationType;

  void setCourseList(CourseList list) { IProcedure::setCourseList(std::move(list)); }

  void calculateCourseList(const ChartPosition&, double, double) override { ++recalculations; }
  bool isLocationAltitudeMutable() const override { return altitudeMutable; }
  std::string getName() const override { return name; }
  Type getType() const override { return Direct; }

  std::string name;
  // Where the leg's name goes when it is deleted; none when null.
  std::vector<std::string>* deleted;
  // How often the manager asked for a new course list.
  int recalculations = 0;
  // Whether the vertical profile offers a handle for the leg's target altitude.
  bool altitudeMutable = false;
};

#endif
