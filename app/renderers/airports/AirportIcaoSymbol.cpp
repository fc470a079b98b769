/*
 * Reduces an airport to a list of symbol layers and one runway direction. One pass over the
 * runways gathers the facts, then a chain of cases takes a single branch, so the order of the
 * tests is the precedence: a closed field with only water runways gets the closed layer, not the
 * water one.
 */
#include "AirportIcaoSymbol.h"

#include "AirportElement.h"

namespace {

bool isHard(const Runway& r) {
  return r.surface == Runway::SOLID || r.surface == Runway::CRACKED;
}

// Lit, or a surface that is not grass or water (unknown surfaces count as prepared).
bool isPrepared(const Runway& r) {
  return r.lights || isHard(r) || (r.surface != Runway::GRASS && r.surface != Runway::WATER);
}

}  // namespace

AirportIcaoSymbol classifyIcaoSymbol(const AirportElement& airport) {
  typedef AirportIcaoSymbol S;
  S symbol;
  const std::vector<Runway>& runways = airport.runways;
  const bool hasRunways = !runways.empty();
  // allWater starts false without runways, so an empty list does not pass as all water.
  bool allWater = hasRunways, approach = false, lit = false, solid = false, hardRunway = false;
  const Runway* mainPrepared = nullptr;
  const Runway* mainOther = nullptr;
  for (const Runway& r : runways) {
    allWater = allWater && r.surface == Runway::WATER;
    approach = approach || !r.approaches[0].empty() || !r.approaches[1].empty();
    lit = lit || r.lights;
    solid = solid || isPrepared(r);
    hardRunway = hardRunway || isHard(r);
    // A reference to the pointer, so the next line updates either candidate; equal lengths keep
    // the earlier runway. Prepared wins afterwards: a solid runway of length 600 sets the
    // direction over an unlit grass one of 1500.
    const Runway*& main = isPrepared(r) ? mainPrepared : mainOther;
    if (!main || r.length > main->length) main = &r;
  }
  // An approach makes even an unlit grass field count as solid, which leads it to the IFR layer.
  solid = solid || approach;
  if (mainPrepared)
    symbol.direction = mainPrepared->direction;
  else if (mainOther)
    symbol.direction = mainOther->direction;

  const bool heliPad = !hasRunways && airport.heliport;
  const bool gliderSymbol = airport.glider && airport.ident.empty() && !hardRunway && !allWater &&
                            !heliPad;
  std::vector<S::Layer>& l = symbol.layers;
  if (gliderSymbol) {
    if (hasRunways) l.push_back({S::SOFT2, true});
    l.push_back({S::GLIDER, false});
  } else if (airport.closed) {
    l.push_back({S::CLOSED, false});
  } else if (allWater) {
    l.push_back({S::WATER, false});
  } else if (heliPad) {
    l.push_back({S::HELI, false});
  } else if (!solid) {
    if (airport.military) l.push_back({S::MILITARY, false});
    l.push_back(hasRunways ? S::Layer{S::SOFT, true} : S::Layer{S::VFR, false});
  } else {
    l.push_back({approach ? S::IFR : S::VFR, false});
    if (airport.military) l.push_back({S::MILITARY, false});
    if (hasRunways) l.push_back({S::SOLID, true});
    if (lit) l.push_back({S::LIGHT, false});
  }
  return symbol;
}
