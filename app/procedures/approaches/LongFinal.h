#ifndef LONGFINAL_H_INCLUDED
#define LONGFINAL_H_INCLUDED

#include "AApproachProfile.h"

// A straight-in final of a default length ("10NM Final"): makes a FinalApproach.
class LongFinal : public AApproachProfile {
 public:
  explicit LongFinal(uint32_t lengthNM);

  IProcedure* create(ApproachProcedureFactory* factory) override;

 protected:
  double shortestFinalNM() const override { return 0.1; }
};

#endif
