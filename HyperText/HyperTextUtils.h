#ifndef HYPERTEXTUTILS_H_INCLUDED
#define HYPERTEXTUTILS_H_INCLUDED

#include <string>

// Helpers of the hypertext page format (".hti"): the compaction pre-pass, field reading,
// escaping of outside text, the rule for figure and link targets and HTML escaping.

// The deepest nesting of elements a page may have. Deeper pages are refused, so that
// neither the parser nor the element tree can exhaust the stack.
constexpr int kHTIMaxNestingDepth = 64;

// f without one leading and without one trailing double quote (each only if present).
std::string StripQuotationMarks(const std::string& f);

// Substring that never fails: off is clamped to 0 ... size - 1 and len to 0 ... size - off;
// an empty s gives an empty result.
std::string hypertext_safeSubstr(const std::string& s, long long off, long long len);
std::wstring hypertext_safeSubstr(const std::wstring& s, long long off, long long len);

template <typename T>
T hypertext_Clamp(T value, T min, T max) {
  if (value < min) return min;
  if (value > max) return max;
  return value;
}

// The compaction pre-pass, in place: drops comment lines (a '#' in the first column up to
// and including the line feed), drops white space outside double quotes and drops the
// quotes themselves. A quote preceded by an odd run of backslashes is an escaped quote: it
// stays, with its backslash, for the text body to resolve.
void compactHTI(std::string& page);

// Makes text from outside (reports, names, user input) safe to put into a quoted text
// body: a backslash goes before every backslash and double quote, and before a '#' at the
// start of a line, so the text can never end its element, open another element or start a
// comment.
std::string escapeHTIText(const std::string& text);

// A text body that escapeHTIText gave, made to keep its own quotes at its ends: the text
// parser strips one leading and one trailing quote after resolving escapes, so an escaped
// quote at the start gets one more before it and one at the end (after an odd run of
// backslashes) one more after it. A body without quotes at its ends comes back unchanged.
std::string keepEndQuotes(const std::string& escapedBody);

// A complete text element that shows text exactly as given, white space, leading and
// trailing quotes included.
std::string makeHTIText(const std::string& text);


// Integer field: optional sign, then decimal digits up to the first other byte; no digits
// give 0. Values beyond the range of int are held at its limits.
int readHTIInteger(const std::string& text);

// Decimal field: optional sign, digits, optional decimal point and fraction, optional
// exponent, read as a double and narrowed to float. No number, or one out of range, gives 0.
float readHTIDecimal(const std::string& text);

// Text for HTML: '"', '&', '<' and '>' as entities. Line feeds stay.
std::string escapeHTML(const std::string& text);

// True when the closed intervals [a1, a2] and [b1, b2] meet.
bool NumsOverlap(double a1, double a2, double b1, double b2);

#endif
