#ifndef USERELEMENTFILE_H_INCLUDED
#define USERELEMENTFILE_H_INCLUDED

class IniFile;

// Whether every position key ("Long", "Lat") of a user element's file, in any section, holds a
// finite number. An element read from a file that fails this is refused: it could never be
// found nor drawn where it belongs.
bool hasFinitePositions(const IniFile& ini);

#endif
