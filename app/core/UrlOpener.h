#ifndef URLOPENER_H_INCLUDED
#define URLOPENER_H_INCLUDED

#include <string>

// Opening web pages in the desktop's browser through its URL opener `xdg-open`.

// True for an absolute http or https address (scheme in any case) with something after "//"
// and no control characters. Only such addresses are handed to the opener.
bool isWebUrl(const std::string& url);

// Starts `xdg-open` (found on PATH) with `url` as its one argument and returns at once, without
// waiting for the browser. No shell is involved, so the address cannot change the command, and
// the opener runs detached (its own session, reaped by the system), leaving no zombie behind.
// Returns true when the opener was started; refused addresses and failures are reported on the
// error output and give false.
bool openUrlInBrowser(const std::string& url);

// The address of an outside web map centred on the position, at zoom 14:
// <mapBase>/maps/place/LAT,LON/@LAT,LON,14z, each number with at most six significant digits
// and no exponent; `mapBase` is the web map the user names ("locationMapURL", an https address
// without a final "/"; none is built in). The longitude is brought into -180..180 and the
// latitude into -90..90. Empty when `mapBase` is empty or a coordinate is not a finite number.
std::string buildLocationUrl(const std::string& mapBase, double latitude, double longitude);

#endif
