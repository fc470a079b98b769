#ifndef ITERRAINDATA_H_INCLUDED
#define ITERRAINDATA_H_INCLUDED

// A loaded terrain node grid, owned by whoever holds it.
class ITerrainData {
 public:
  virtual ~ITerrainData() = default;
};

#endif
