/*
 * Splits remarks into plain text and key=value pairs, and puts the two together again. Parsing is
 * a small state machine over the bytes behind the marker; writing escapes the bytes that steer
 * that machine. Merging parses both texts, combines the maps and writes one new block.
 */
#include "RemarksEncoding.h"

size_t findEndOfRealRemarks(const std::string& remarks) {
  const size_t marker = remarks.rfind(kRemarksExtensionMarker);
  return marker == std::string::npos ? remarks.size() : marker;
}

void parseRemarksExtension(const std::string& remarks, std::string* plain,
                           RemarksExtensions* extensions) {
  const size_t end = findEndOfRealRemarks(remarks);
  if (plain) *plain = remarks.substr(0, end);
  // `plain` must not be the same string as `remarks`, which is still read after the assignment
  // above.
  if (!extensions || end == remarks.size()) return;

  // The escape states take the next byte literally and then return to where they came from. An
  // unescaped ';' within a key or '=' within a value is ordinary text.
  enum State { KEY, VALUE, KEY_ESCAPE, VALUE_ESCAPE } state = KEY;
  std::string key, buffer;
  for (size_t i = end + 1; i < remarks.size(); ++i) {
    const char c = remarks[i];
    switch (state) {
      case KEY:
        if (c == '\\') {
          state = KEY_ESCAPE;
        } else if (c == '=') {
          key.swap(buffer);
          buffer.clear();
          state = VALUE;
        } else {
          buffer += c;
        }
        break;
      case VALUE:
        if (c == '\\') {
          state = VALUE_ESCAPE;
        } else if (c == ';') {
          extensions->emplace(key, buffer);  // an earlier value of the key stays
          buffer.clear();
          state = KEY;
        } else {
          buffer += c;
        }
        break;
      case KEY_ESCAPE:
        buffer += c;
        state = KEY;
        break;
      case VALUE_ESCAPE:
        buffer += c;
        state = VALUE;
        break;
    }
  }
  // An unfinished key, or a value ending in a lone backslash, is dropped.
  if (state == VALUE) extensions->emplace(key, buffer);
}

namespace {

void appendEscaped(std::string& out, const std::string& text) {
  for (char c : text) {
    // For example, a=b;c becomes a\=b\;c in the output.
    if (c == '\\' || c == '=' || c == ';') out += '\\';
    out += c;
  }
}

}  // namespace

std::string addExtensionsToRemark(const std::string& remarks, const RemarksExtensions& extensions) {
  if (extensions.empty()) return remarks;
  std::string out = remarks.substr(0, remarks.find(kRemarksExtensionMarker));
  out += kRemarksExtensionMarker;
  bool first = true;
  // The map is unordered, so the order of the pairs in the text may vary; do not compare results
  // byte by byte.
  for (const auto& pair : extensions) {
    if (!first) out += ';';
    first = false;
    appendEscaped(out, pair.first);
    out += '=';
    appendEscaped(out, pair.second);
  }
  return out;
}

std::string mergeRemarksWithExtensions(const std::string& a, const std::string& separator,
                                       const std::string& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  std::string plainA, plainB;
  RemarksExtensions mapA, mapB;
  parseRemarksExtension(a, &plainA, &mapA);
  parseRemarksExtension(b, &plainB, &mapB);
  // Assignment, unlike emplace, replaces: t=7000 in A and t=1200 in B leave t=1200.
  for (const auto& pair : mapB) mapA[pair.first] = pair.second;
  return addExtensionsToRemark(plainA + separator + plainB, mapA);
}
