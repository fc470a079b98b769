#ifndef IADDITIONALPARSER_H_INCLUDED
#define IADDITIONALPARSER_H_INCLUDED

#include <string>
#include <vector>

// Takes the sentences an NMEA_Parser does not take itself (vendor sentences on the same
// stream). Field 0 is the talker and sentence name without "$".
class IAdditionalParser {
 public:
  // True when the sentence gave new data.
  virtual bool parse(const std::vector<std::string>& fields, bool checksumOk) = 0;
  // True when new data was taken since the last call; the call clears the mark.
  virtual bool hasNewData() = 0;
  virtual ~IAdditionalParser() = default;
};

#endif
