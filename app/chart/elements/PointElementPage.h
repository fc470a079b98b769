#ifndef POINTELEMENTPAGE_H_INCLUDED
#define POINTELEMENTPAGE_H_INCLUDED

// The pieces of the details pages of the point elements (marks, obstacles, waypoints, VORs,
// NDBs), in the hypertext markup of the help pages. Literal texts go in as they stand; texts
// from chart data (remarks, FSS texts, channels) are prepared and escaped first, so a quote or
// a backslash in a record can never end its text element.
#include <string>
#include <vector>

class PointElementPage {
public:
  // The text of a point without remarks.
  static const char* const kNoDescription;  // "No detailed description available."

  // "\T"text"\n": text is not escaped (literals only, or what escapeHTIText gave); quotes at
  // its ends are kept (keepEndQuotes).
  static std::string textElement(const std::string& text);
  // A blue (0, 135, 255) style of font size step 1, not centred, around the text element.
  static std::string heading(const std::string& text);
  // "\R", the children with one backslash between each two, "\n".
  static std::string row(const std::vector<std::string>& children);

  // Every ";" followed by ten blanks (how the chart data breaks lines) becomes a line feed.
  static std::string breakSemicolonLines(const std::string& text);
  // breakSemicolonLines, then every backslash-n pair becomes a line feed.
  static std::string prepareRemarks(const std::string& remarks);
  // The text element of a text from chart data: escapeHTIText(text), which must already be
  // prepared; it shows exactly as given.
  static std::string dataTextElement(const std::string& preparedText);
  // The heading "Remarks:" and the text element of the prepared remarks.
  static std::vector<std::string> remarksChildren(const std::string& remarks);
  // The page of a point that has nothing but remarks: the no-description text element alone
  // when they are empty, otherwise the row of the remarks children.
  static std::string remarksPage(const std::string& remarks);
};

#endif
