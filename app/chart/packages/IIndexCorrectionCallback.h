#ifndef IINDEXCORRECTIONCALLBACK_H_INCLUDED
#define IINDEXCORRECTIONCALLBACK_H_INCLUDED

class IChartElement;

// Turns an element reference stored in a package (its record number) into a global element
// index of the chart database. Implemented by the packages and by the user elements.
class IIndexCorrectionCallback {
public:
  // out = the global index of the stored reference `in`; negative references pass unchanged.
  virtual void OnIndexCorrect(int& out, int in) = 0;
  // The element of a global index, for readers that resolve another element while they read.
  virtual IChartElement* getChartElementWhileLoading(int index) = 0;
  virtual ~IIndexCorrectionCallback() = default;
};

#endif
