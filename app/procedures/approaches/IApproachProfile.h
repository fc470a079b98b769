#ifndef IAPPROACHPROFILE_H_INCLUDED
#define IAPPROACHPROFILE_H_INCLUDED

#include <string>

class ApproachProcedureFactory;
class IProcedure;

// One entry of the approach dialog's profile list: the shape of the approach (a long final or a
// traffic circuit) with the defaults it puts into the dialog and the leg it makes from the
// dialog's values.
class IApproachProfile {
 public:
  virtual ~IApproachProfile() = default;
  // Puts the profile's defaults into the factory's dialog values.
  virtual void setGUI(ApproachProcedureFactory* factory) = 0;
  // A new approach leg from the factory's dialog values; the caller owns it.
  virtual IProcedure* create(ApproachProcedureFactory* factory) = 0;
  virtual std::wstring getLabel() const = 0;
};

#endif
