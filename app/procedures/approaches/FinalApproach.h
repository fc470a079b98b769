#ifndef FINALAPPROACH_H_INCLUDED
#define FINALAPPROACH_H_INCLUDED

#include "IApproach.h"

// A straight-in final: from where the previous leg ends an entry to the FAF on the final
// course, then the final segment down to the threshold.
class FinalApproach : public IApproach {
 public:
  FinalApproach(ICommonAppContext* context, const AppRunway& runway, const FinalApproachFix& faf,
                FAFType type, IProcedureFactory* factory);
  FinalApproach(ICommonAppContext* context, IniFile* file, const std::string& section,
                unsigned index, IProcedureFactory* factory);

  void calculateCourseList(const ChartPosition& start, double altitude, double course) override;
  const std::string& getAppId() const override { return appId; }

  // "FinalApproach"
  static const std::string appId;
};

#endif
