#ifndef CHARTPAGETESTING_H_INCLUDED
#define CHARTPAGETESTING_H_INCLUDED

// Details pages of chart elements as the hypertext reader sees them, without a device: whether
// the page parses and a readable dump of its element tree (texts, figures, styles).

#include "Document.h"

#include <sstream>
#include <string>

namespace chart_testing {

struct ParsedPage {
  bool parsed = false;
  std::string error;
  std::string dump;  // Document::print of the page
};

inline ParsedPage parsePage(const std::string& hti) {
  ParsedPage page;
  Document doc(nullptr, "", 0, nullptr);
  page.parsed = doc.setHTI(hti.data(), hti.size());
  page.error = doc.getParseError();
  std::ostringstream out;
  doc.print(out);
  page.dump = out.str();
  return page;
}

}  // namespace chart_testing

#endif
