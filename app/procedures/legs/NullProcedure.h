#ifndef NULLPROCEDURE_H_INCLUDED
#define NULLPROCEDURE_H_INCLUDED

#include "IProcedure.h"

// The leg that stands for none: no location, an empty course list, never finished.
class NullProcedure : public IProcedure {
 public:
  explicit NullProcedure(IProcedureFactory* factory) : IProcedure(factory) {}
  void calculateCourseList(const ChartPosition& start, double altitude, double course) override {
    (void)start;
    (void)altitude;
    (void)course;
  }
  std::string getName() const override { return "Unspecified"; }
  Type getType() const override { return Null; }
  bool shallSwitchToNextProc() override { return false; }
};

#endif
