#ifndef ITERRAINHOST_H_INCLUDED
#define ITERRAINHOST_H_INCLUDED

#include <string>

class MMData;
class MMTerrainNode;

// What the terrain tree needs of the service that built it: the grids of its tile cache for the
// height query, and the program's log for damaged or unwritable node files.
class ITerrainHost {
 public:
  virtual ~ITerrainHost() = default;
  // The node's grid through the cache, null when the node has none. Called on the thread that
  // runs the height query only.
  virtual MMData* requestCachedTerrainData(MMTerrainNode* node) = 0;
  // One line for the log (the line end included). Called from any thread.
  virtual void writeLog(const std::string& line) = 0;
};

#endif
