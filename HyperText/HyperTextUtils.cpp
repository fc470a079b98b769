/*
 * Converts between raw page bytes, outside text, numbers and HTML, with no state kept between
 * calls. compactHTI removes plain quotes but leaves escapes in place, and the escaping functions
 * rely on this: what they write comes through that pass with its backslashes intact. The number
 * readers do not report errors; bad input gives 0 or, for integers out of range, the nearest
 * limit.
 */
#include "HyperTextUtils.h"

#include <charconv>
#include <climits>
#include <cmath>

std::string StripQuotationMarks(const std::string& f) {
  size_t begin = 0;
  size_t end = f.size();
  if (begin < end && f[begin] == '"') ++begin;
  // The range is tested again because a lone quote has already been taken as the leading one and
  // must not be removed twice.
  if (begin < end && f[end - 1] == '"') --end;
  return f.substr(begin, end - begin);
}

namespace {

template <typename Str>
Str safeSubstr(const Str& s, long long off, long long len) {
  if (s.empty()) return Str();
  const long long size = static_cast<long long>(s.size());
  // s is not empty here, so size - 1 is a valid limit. For "abcd", off 9 and len 5 become 3 and 1,
  // which gives "d".
  off = hypertext_Clamp<long long>(off, 0, size - 1);
  len = hypertext_Clamp<long long>(len, 0, size - off);
  return s.substr(static_cast<size_t>(off), static_cast<size_t>(len));
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

std::string hypertext_safeSubstr(const std::string& s, long long off, long long len) {
  return safeSubstr(s, off, len);
}

std::wstring hypertext_safeSubstr(const std::wstring& s, long long off, long long len) {
  return safeSubstr(s, off, len);
}

void compactHTI(std::string& page) {
  bool atLineStart = true;
  bool inComment = false;
  bool inQuotes = false;
  size_t backslashRun = 0;  // backslashes right before the current byte, in the original page
  size_t w = 0;
  for (size_t r = 0; r < page.size(); ++r) {
    const char c = page[r];
    // Quotes are not looked at here: a '#' in the first column starts a comment even within a
    // quoted body, unless a backslash stands before it.
    if (atLineStart && c == '#') inComment = true;
    atLineStart = false;
    if (!inComment) {
      // After two backslashes the quote still toggles, as they escape each other; after one or
      // three it is kept as text.
      if (c == '"' && backslashRun % 2 == 0) {
        inQuotes = !inQuotes;
      } else if (inQuotes || (c != ' ' && c != '\t' && c != '\n' && c != '\r')) {
        // w never runs ahead of r, so writing in place cannot destroy a byte that is still to be
        // read.
        page[w++] = c;
      }
    }
    if (c == '\n') {
      atLineStart = true;
      inComment = false;
    }
    backslashRun = (c == '\\') ? backslashRun + 1 : 0;
  }
  page.resize(w);
}

std::string escapeHTIText(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8 + 2);
  bool atLineStart = true;
  for (char c : text) {
    if (c == '\\' || c == '"' || (c == '#' && atLineStart)) out.push_back('\\');
    out.push_back(c);
    atLineStart = (c == '\n');
  }
  return out;
}

std::string keepEndQuotes(const std::string& escapedBody) {
  const std::string quote = "\\\"";
  const size_t size = escapedBody.size();
  // Escapes pair from the left, so the first two bytes are one escape when the first is a
  // backslash.
  const bool startsWithQuote = size >= 2 && escapedBody[0] == '\\' && escapedBody[1] == '"';
  size_t backslashes = 0;
  if (size >= 1 && escapedBody[size - 1] == '"') {
    while (backslashes < size - 1 && escapedBody[size - 2 - backslashes] == '\\') ++backslashes;
  }
  const bool endsWithQuote = backslashes % 2 == 1;
  if (!startsWithQuote && !endsWithQuote) return escapedBody;
  // As an example, the body \"hi comes back as \"\"hi, and the parser then strips only the added
  // quote.
  return (startsWithQuote ? quote : std::string()) + escapedBody +
         (endsWithQuote ? quote : std::string());
}

std::string makeHTIText(const std::string& text) {
  // The outer quotes protect white space and vanish in the pre-pass; the escaped inner
  // quotes survive it and are what the text parser strips, so the text's own leading or
  // trailing quotes are kept.
  return "\\T\"\\\"" + escapeHTIText(text) + "\\\"\"\\n";
}

int readHTIInteger(const std::string& text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  long long value = 0;
  for (; i < text.size() && isDigit(text[i]); ++i) {
    // Further digits are ignored once value is past INT_MAX + 1. It can reach about ten times that
    // limit, which long long holds easily, and the clamp below brings it back into range.
    if (value <= static_cast<long long>(INT_MAX) + 1) value = value * 10 + (text[i] - '0');
  }
  if (negative) value = -value;
  return static_cast<int>(hypertext_Clamp<long long>(value, INT_MIN, INT_MAX));
}

float readHTIDecimal(const std::string& text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  const size_t numberStart = i;
  size_t digits = 0;
  for (; i < text.size() && isDigit(text[i]); ++i) ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    for (; i < text.size() && isDigit(text[i]); ++i) ++digits;
  }
  // A sign or a decimal point alone is not a number.
  if (digits == 0) return 0.0f;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    // The exponent counts only if a digit follows, so "2e" and "2e+" are both read as 2.
    size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    if (j < text.size() && isDigit(text[j])) {
      while (j < text.size() && isDigit(text[j])) ++j;
      i = j;
    }
  }
  double value = 0.0;
  // The range starts after the sign because from_chars does not accept a leading plus; a minus is
  // applied at the end.
  const auto res = std::from_chars(text.data() + numberStart, text.data() + i, value,
                                   std::chars_format::general);
  if (res.ec != std::errc() || !std::isfinite(value)) return 0.0f;
  // This limit lies just below the largest float, so the narrowing cannot give infinity.
  if (std::fabs(value) > 3.0e38) return 0.0f;
  return static_cast<float>(negative ? -value : value);
}

std::string escapeHTML(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  // Each input byte is handled once, so the ampersands of the entities written here are not
  // escaped again.
  for (char c : text) {
    switch (c) {
      case '"':
        out += "&quot;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out.push_back(c);
        break;
    }
  }
  return out;
}

// The first two tests look for an end of a inside b. The third covers a around b, such as [0, 10]
// and [3, 5], where neither end of a lies in b.
bool NumsOverlap(double a1, double a2, double b1, double b2) {
  return (b1 <= a1 && a1 <= b2) || (b1 <= a2 && a2 <= b2) || (a1 <= b1 && a2 >= b2);
}
