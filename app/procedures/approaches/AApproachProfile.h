#ifndef AAPPROACHPROFILE_H_INCLUDED
#define AAPPROACHPROFILE_H_INCLUDED

#include "IApproachProfile.h"

#include <cstdint>

// A profile with a default final length: choosing it sets that length, a descent rate of
// 500 ft/NM and the fix altitude that gives it. It also works out the fix of the leg it makes.
class AApproachProfile : public IApproachProfile {
 public:
  AApproachProfile(uint32_t defaultFinalLength, std::wstring label);

  void setGUI(ApproachProcedureFactory* factory) override;
  std::wstring getLabel() const override { return label; }

  uint32_t getDefaultFinalLength() const { return defaultFinalLength; }
  // The final length of the leg in NM: the dialog's, or the profile's shortest final when the
  // dialog's is 0 (a fix on the threshold has no final to fly).
  double fafDistanceNM(const ApproachProcedureFactory* factory) const;
  // The altitude of the fix in metres: the dialog's, raised to the one the descent rate gives
  // at the shortest final, so that the final never climbs to the threshold.
  double fafAltitudeMetres(const ApproachProcedureFactory* factory) const;

 protected:
  // The final length used when the dialog's is 0 or below, NM.
  virtual double shortestFinalNM() const = 0;

 private:
  uint32_t defaultFinalLength;  // NM
  std::wstring label;
};

#endif
