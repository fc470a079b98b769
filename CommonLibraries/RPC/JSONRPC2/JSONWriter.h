#ifndef JSONWRITER_H_INCLUDED
#define JSONWRITER_H_INCLUDED

// Compact JSON text of a value tree. Strings and keys are written byte for byte; only the double
// quote and the backslash are escaped, and with escapeNonPrintableChars the bytes 0 to 31 as
// \u00xx. Nothing is transcoded.

#include "IRPC.h"

#include <string>

std::string convertRPCValueToJSONString(const IRPCValue& value, bool escapeNonPrintableChars);

std::string escapeAndQuoteJSONString(const std::string& s, bool escapeNonPrintableChars);

// The same two, appending to `out`.
void appendJSONString(std::string& out, const IRPCValue& value, bool escapeNonPrintableChars);
void appendEscapedAndQuoted(std::string& out, const std::string& s, bool escapeNonPrintableChars);

#endif
