#ifndef ICHARTELEMENTREPORT_H_INCLUDED
#define ICHARTELEMENTREPORT_H_INCLUDED

#include <memory>
#include <string>

// A weather report attached to a chart element (an airport's METAR or TAF). Reports are
// immutable once built; readers decode them on demand. Main thread only.
class IChartElementReport {
 public:
  // Also the index of the report's slot in the weather cache's record.
  enum Type { METAR = 0, TAF = 1 };

  virtual ~IChartElementReport() = default;

  // True when the report can be shown as decoded hypertext (every report so far can).
  virtual bool isTranslatable() const { return true; }

  // The report as hypertext elements separated by single backslashes, to be placed inside a
  // divide element the caller opens and closes: raw = the report text only, otherwise every
  // line followed by its plain-English sentences.
  virtual std::string calcHTITranslation(bool raw) const = 0;

  virtual Type getType() const = 0;

  // An independent copy; the caller owns it.
  virtual std::unique_ptr<IChartElementReport> newCopy() const = 0;
};

#endif
