#ifndef CHARTSERVICES_H_INCLUDED
#define CHARTSERVICES_H_INCLUDED

class ICommonAppContext;
class IChartElementFactory;

// What panels and maps read of the application's chart side. The application's context offers
// it next to ICommonAppContext; they reach it from the context they are given with
// chartServices().
class ChartServices {
public:
  virtual ~ChartServices() = default;
  // The factory of an IChartElement::Type; null for any other value.
  virtual IChartElementFactory* getChartElementFactory(int type) = 0;
};

// The chart services of a context; null for a null context or one that offers none.
ChartServices* chartServices(ICommonAppContext* context);

#endif
