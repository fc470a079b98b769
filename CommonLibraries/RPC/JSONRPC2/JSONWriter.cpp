#include "JSONWriter.h"

#include "StringUtils.h"

#include <cmath>
#include <sstream>

void appendEscapedAndQuoted(std::string& out, const std::string& s, bool escapeNonPrintableChars) {
  static const char hex[] = "0123456789abcdef";
  out.push_back('"');
  for (const char c : s) {
    const unsigned char b = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(c);
    } else if (escapeNonPrintableChars && b < 32) {
      out.append("\\u00");
      out.push_back(hex[b >> 4]);
      out.push_back(hex[b & 15]);
    } else {
      out.push_back(c);
    }
  }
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
        out.append(convertToString<double>(d));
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
    case IRPCValue::INTEGER:
      out.append(std::to_string(static_cast<const IntegerValue&>(value).value));
      break;
    case IRPCValue::STRING:
      appendEscapedAndQuoted(out, static_cast<const StringValue&>(value).value, escapeNonPrintableChars);
      break;
    case IRPCValue::ARRAY: {
      out.push_back('[');
      bool first = true;
      for (const IRPCValue* v : static_cast<const ArrayValue&>(value).values) {
        if (!first) out.push_back(',');
        first = false;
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
