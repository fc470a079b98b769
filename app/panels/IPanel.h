#ifndef IPANEL_H_INCLUDED
#define IPANEL_H_INCLUDED

#include "ChartPosition.h"

#include <irrlicht.h>

#include <string>
#include <unordered_map>

class IniFile;
class IPanelFactory;

// A rectangle of the instrument screen that draws itself, takes input events and reacts to
// the panel manager's notifications. The slot order of the operations is the interface's:
// derived classes add nothing before them.
class IPanel {
 public:
  // Preference profiles chosen by the user; 0 returns a panel to its own settings.
  enum OptimizedSettings { OPTIMIZED_NONE = 0, OPTIMIZED_1 = 1, OPTIMIZED_2 = 2, OPTIMIZED_3 = 3,
                           OPTIMIZED_4 = 4 };

  // The factory that created the panel; null for panels made directly (menu, overlays).
  IPanelFactory* factory = nullptr;

  virtual void OnPageChange() = 0;
  // Draws only inside rect; a panel that sets the viewport restores the full screen one.
  virtual void render(irr::core::rect<int> rect) = 0;
  // Top-layer passes after every panel has drawn: true when nothing more is left to draw.
  virtual bool renderOnTop(int step, const irr::core::rect<int>& rect) {
    (void)step;
    (void)rect;
    return true;
  }
  // False when the panel consumed the event, true to let it pass on.
  virtual bool processEvent(irr::SEvent event) = 0;
  virtual std::string getName() = 0;
  virtual void OnChartChanged() {}
  virtual void OnChartStyleChanged() {}
  virtual void OnProcedureChanged() {}
  virtual void OnHideGUI() {}
  virtual void OnTerrainNodesDelete() {}
  virtual void OnTerrainMeshExchanged() {}
  virtual void OnWideTerrainNodesDelete() {}
  virtual void OnWideTerrainMeshExchanged() {}
  virtual void OnTerrainImageResult(const ChartPosition& northWest, const ChartPosition& southEast,
                                    irr::video::IImage* image, bool allVoid, float minimum,
                                    float average, float maximum) {
    (void)northWest;
    (void)southEast;
    (void)image;
    (void)allVoid;
    (void)minimum;
    (void)average;
    (void)maximum;
  }
  virtual void OnProcedureNodesDelete() {}
  virtual void OnProcedureMeshExchanged() {}
  virtual void applyOptimizedSettings(OptimizedSettings settings) { (void)settings; }
  virtual void OnFISDataChanged(bool changed) { (void)changed; }
  // Writes the panel's run-time state into its own layout section.
  virtual void applyCurrentConfiguration(IniFile* ini, const std::string& section) {
    (void)ini;
    (void)section;
  }
  // A named event sent by another panel.
  virtual void processPanelEvent(const std::string& name,
                                 const std::unordered_map<std::string, std::string>& values) {
    (void)name;
    (void)values;
  }
  virtual ~IPanel() = default;
};

#endif
