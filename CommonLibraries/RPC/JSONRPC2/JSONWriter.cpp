/*
 * Turns a value tree into JSON text by appending to one string, which the recursion through arrays
 * and objects shares, so no intermediate strings are joined. String literals and object keys go
 * through the same escaping, driven by a table built once at start-up. The functions that return a
 * string are thin wrappers around the appending ones.
 */
#include "JSONWriter.h"

#include <charconv>
#include <cmath>
#include <sstream>

namespace {

// Bytes a string literal writes with an escape: the quote, the backslash and, when asked, 0 to 31.
struct EscapeTable {
  // First index: whether control bytes are escaped; second index: the byte.
  bool escaped[2][256] = {};
  EscapeTable() {
    for (int control = 0; control < 2; ++control) {
      escaped[control]['"'] = escaped[control]['\\'] = true;
      for (int b = 0; b < 32; ++b) escaped[control][b] = control == 1;
    }
  }
};

const EscapeTable escapeTable;

}  // namespace

// Copies stretches of plain bytes in one go: `run` marks the first byte not yet written and moves
// past each escaped one. Bytes from 128 up are never escaped, so UTF-8 text passes unchanged.
void appendEscapedAndQuoted(std::string& out, const std::string& s, bool escapeNonPrintableChars) {
  static const char hex[] = "0123456789abcdef";
  out.push_back('"');
  const bool* escaped = escapeTable.escaped[escapeNonPrintableChars ? 1 : 0];
  const char* run = s.data();
  const char* end = run + s.size();
  for (const char* p = run; p < end; ++p) {
    // Made unsigned because a plain char may be negative for bytes from 128 up and would index
    // outside the table.
    const unsigned char b = static_cast<unsigned char>(*p);
    if (!escaped[b]) continue;
    out.append(run, p);  // the plain bytes before it, at once
    run = p + 1;
    if (b == '"' || b == '\\') {
      out.push_back('\\');
      out.push_back(*p);
    } else {
      const char u[] = {'\\', 'u', '0', '0', hex[b >> 4], hex[b & 15]};
      out.append(u, sizeof(u));
    }
  }
  out.append(run, end);
  out.push_back('"');
}

std::string escapeAndQuoteJSONString(const std::string& s, bool escapeNonPrintableChars) {
  std::string out;
  out.reserve(s.size() + 2);
  appendEscapedAndQuoted(out, s, escapeNonPrintableChars);
  return out;
}

void appendJSONString(std::string& out, const IRPCValue& value, bool escapeNonPrintableChars) {
  switch (value.getType()) {
    case IRPCValue::BOOLEAN:
      out.append(static_cast<const BooleanValue&>(value).value ? "true" : "false");
      break;
    case IRPCValue::FLOAT: {
      const double d = static_cast<const FloatValue&>(value).value;
      if (std::isfinite(d)) {
        // What a default output stream writes: 6 significant digits, %g style.
        char text[32];
        // Digits beyond the sixth are lost: 1234567.0 is written as 1.23457e+06, and 3.0 as 3
        // without a point.
        const std::to_chars_result r =
            std::to_chars(text, text + sizeof(text), d, std::chars_format::general, 6);
        out.append(text, r.ptr);
      } else {
        // JSON has no NaN or infinity: they travel as text.
        std::ostringstream os;
        os << d;
        out.push_back('"');
        out.append(os.str());
        out.push_back('"');
      }
      break;
    }
    case IRPCValue::INTEGER: {
      char text[24];
      // The longest 64-bit number, -9223372036854775808, takes 20 characters, so the buffer
      // suffices.
      const std::to_chars_result r =
          std::to_chars(text, text + sizeof(text), static_cast<const IntegerValue&>(value).value);
      out.append(text, r.ptr);
      break;
    }
    case IRPCValue::STRING:
      appendEscapedAndQuoted(out, static_cast<const StringValue&>(value).value, escapeNonPrintableChars);
      break;
    case IRPCValue::ARRAY: {
      out.push_back('[');
      bool first = true;
      for (const IRPCValue* v : static_cast<const ArrayValue&>(value).values) {
        if (!first) out.push_back(',');
        first = false;
        // Null pointers are allowed as elements, and as member values below, and are written as
        // null.
        if (v) {
          appendJSONString(out, *v, escapeNonPrintableChars);
        } else {
          out.append("null");
        }
      }
      out.push_back(']');
      break;
    }
    case IRPCValue::OBJECT: {
      out.push_back('{');
      bool first = true;
      for (const auto& entry : static_cast<const ObjectValue&>(value).values) {
        if (!first) out.push_back(',');
        first = false;
        appendEscapedAndQuoted(out, entry.first, escapeNonPrintableChars);
        out.push_back(':');
        if (entry.second) {
          appendJSONString(out, *entry.second, escapeNonPrintableChars);
        } else {
          out.append("null");
        }
      }
      out.push_back('}');
      break;
    }
    default:
      out.append("null");
      break;
  }
}

std::string convertRPCValueToJSONString(const IRPCValue& value, bool escapeNonPrintableChars) {
  std::string out;
  appendJSONString(out, value, escapeNonPrintableChars);
  return out;
}
