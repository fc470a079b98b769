#ifndef IFISDATASOURCE_H_INCLUDED
#define IFISDATASOURCE_H_INCLUDED

#include <list>
#include <map>
#include <string>

class AMetarTafBase;

// A source of METAR and TAF reports that the weather data manager drives: it starts a request,
// polls update() once a frame and takes the reports when they are ready. Main thread only.
class IFISDataSource {
 public:
  // What update() tells.
  enum Status { NOTHING = 0, FAILED = 1, READY = 2 };

  virtual ~IFISDataSource() = default;
  // Starts fetching the reports of these stations (identifier → chart index). False when the
  // request was not started; getLastErrorMessage then says why.
  virtual bool requestFISData(const std::map<std::string, int>& stations) = 0;
  // Once a frame: NOTHING, FAILED (once per failed request) or READY (once per request).
  virtual int update() = 0;
  // The text of the last failure; valid for the program's lifetime.
  virtual const char* getLastErrorMessage() = 0;
  // The reports collected since the last clear, in order; they stay the source's.
  virtual std::list<AMetarTafBase*> getLastMetarTafs() = 0;
  // Deletes the collected reports and forgets the stations; a running download goes on.
  virtual void clear() = 0;
};

#endif
