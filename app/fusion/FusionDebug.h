#ifndef FUSIONDEBUG_H_INCLUDED
#define FUSIONDEBUG_H_INCLUDED

#include <string>

// The one switch for the diagnostic lines of the fusion building blocks on standard output.
// Off by default: some of them (re-detection, rejected fixes) can come every millisecond, and a
// captured standard output would fill the disk.
void setFusionDebugOutput(bool on);
bool isFusionDebugOutput();

// Writes the text (the caller adds any line end) to standard output when the switch is on.
void fusionDebugPrint(const std::string& text);

#endif
