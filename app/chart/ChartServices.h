#ifndef CHARTSERVICES_H_INCLUDED
#define CHARTSERVICES_H_INCLUDED

class ICommonAppContext;
class IChartElementFactory;
class IChartElementRenderer;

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
};

// The chart services of a context; null for a null context or one that offers none.
ChartServices* chartServices(ICommonAppContext* context);

#endif
