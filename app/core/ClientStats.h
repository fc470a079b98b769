#ifndef CLIENTSTATS_H_INCLUDED
#define CLIENTSTATS_H_INCLUDED

#include <cstdint>
#include <string>

class ObjectValue;

// What the program reports of the machine once at every start.
struct ClientStats {
  std::string os;
  uint64_t memory = 0;    // total RAM in bytes
  uint32_t cpuCount = 0;  // processors

  // A new object {"os": text, "memory": integer, "cpuCount": integer}; the caller owns it.
  static ObjectValue* create(const ClientStats& stats);
};

#endif
