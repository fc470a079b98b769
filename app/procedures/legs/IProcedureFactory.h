#ifndef IPROCEDUREFACTORY_H_INCLUDED
#define IPROCEDUREFACTORY_H_INCLUDED

#include "IProcedure.h"

#include <irrlicht.h>

#include <map>
#include <string>
#include <vector>

class IChart;
class IChartElement;
class IniFile;
class IProcedureFactory;

// One offered leg for one chart element, as the destination search lists it.
struct IndicatedProcedure {
  int chartIndex = 0;
  std::string label;
  // The factory that made the offer and runs its setup; not owned.
  IProcedureFactory* factory = nullptr;
  // Whatever that factory needs to set the offer up; only it reads them.
  std::map<std::string, std::string> parameters;
};

// The maker of one kind of leg. Its position in the procedure manager's registry is its type.
class IProcedureFactory {
 public:
  virtual ~IProcedureFactory() = default;

  // Copies the factory's general values into a new leg (the plain leg constructor calls it).
  virtual void writeGeneralValues(IProcedure* leg) = 0;
  // What a leg of a saved flight plan takes for a general value its record lacks or holds
  // damaged: the plain defaults, unless the kind has standard values of its own.
  virtual GuidanceSettings standardGeneralValues() const { return GuidanceSettings(); }
  // The offers for the element with that chart index, in display order.
  virtual std::vector<IndicatedProcedure> getPossibleProcedures(IChartElement* element,
                                                                int chartIndex) {
    (void)element;
    (void)chartIndex;
    return {};
  }
  // Whether there is any offer for the element.
  virtual bool areProceduresPossible(IChartElement* element) {
    (void)element;
    return false;
  }
  // A new leg from what the last setup left in the factory; the caller owns it. Null when the
  // leg cannot be made (its chart element does not load).
  virtual IProcedure* Create() = 0;
  // A new leg rebuilt from leg `index` of a saved flight plan; the caller owns it.
  virtual IProcedure* CreateFromIni(IChart* chart, IniFile* file, const std::string& section,
                                    unsigned index) = 0;
  // The kind's name, stored with each leg of a saved flight plan.
  virtual std::string getName() const = 0;
  virtual IProcedure::Type getType() const = 0;
  // Sets the offer up: 0 cancelled, 1 add the new leg right after the active leg, anything else
  // insert it where it lengthens the plan least.
  virtual int setup(IndicatedProcedure& offer, IChartElement* element) {
    (void)offer;
    (void)element;
    return 0;
  }
  // Draws a small preview of the offer into the screen rectangle.
  virtual void renderPreview(IndicatedProcedure* offer, irr::core::rect<irr::s32> area) = 0;
  // The screen size changed: screen-dependent dialogs are rebuilt.
  virtual void OnScreenChanged() {}
};

#endif
