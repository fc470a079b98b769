#ifndef CHARTSERVICES_H_INCLUDED
#define CHARTSERVICES_H_INCLUDED

#include "PanelSetupLoop.h"

#include <functional>
#include <string>

class ICommonAppContext;
class IChartElementFactory;
class IChartElementRenderer;

// What the editors of user chart elements (the factories' edit) need of the application: the
// modal frame of the settings dialogs, the resize lock, the panels' notification of a changed
// chart, the message banner and the log. Empty members do nothing.
struct ChartEditServices {
  PanelSetupLoop loop;
  std::function<void(bool hold)> holdResizes;
  std::function<void()> onChartChanged;
  // A banner over the panels: level 0 green, 1 grey, 2 yellow, 3 red; for durationMs.
  std::function<void(const std::wstring& text, int level, int durationMs)> showMessage;
  std::function<void(const std::string& line)> log;
};

// What panels and maps read of the application's chart side. The application's context offers
// it next to ICommonAppContext; they reach it from the context they are given with
// chartServices().
class ChartServices {
public:
  virtual ~ChartServices() = default;
  // The factory of an IChartElement::Type; null for any other value.
  virtual IChartElementFactory* getChartElementFactory(int type) = 0;
  // The table of the ten element renderers, indexed by IChartElement::Type (entries may be
  // null); see rendererOfType in IChartElementRenderer.h.
  virtual IChartElementRenderer** getChartElementRenderer() = 0;
  // The 2D chart style (IChartElementRenderer::Style2D): 0 dark, 1 light ICAO, 2 light ICAO
  // over map tiles; 0 at start.
  virtual int getStyle2D() const = 0;
  // Stores the style and tells the panels that the chart style changed.
  virtual void setStyle2D(int style) = 0;
  // The services of the element editors; none by default (an edit then draws no panel layer
  // and tells nobody of the change).
  virtual ChartEditServices getChartEditServices() { return {}; }
};

// The chart services of a context; null for a null context or one that offers none.
ChartServices* chartServices(ICommonAppContext* context);

#endif
