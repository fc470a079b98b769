/*
 * Builds hypertext for details pages by nesting strings: text elements go into headings, and both
 * become children of a row. Text from chart data takes a longer path, first having its line breaks
 * converted and then being escaped. That order matters, because the line-break marks must be found
 * in the raw text.
 */
#include "PointElementPage.h"

#include "HyperTextUtils.h"

const char* const PointElementPage::kNoDescription = "No detailed description available.";

namespace {

// Left to right, without rescanning what was inserted.
std::string withAllReplaced(const std::string& text, const std::string& from, const std::string& to) {
  // `from` must not be empty, or the search would find the same place for ever.
  std::string out;
  out.reserve(text.size());
  size_t start = 0;
  for (size_t found = text.find(from); found != std::string::npos;
       found = text.find(from, start)) {
    out.append(text, start, found - start);
    out += to;
    start = found + from.size();
  }
  out.append(text, start, std::string::npos);
  return out;
}

}  // namespace

std::string PointElementPage::textElement(const std::string& text) {
  return "\\T\"" + keepEndQuotes(text) + "\"\\n";
}

std::string PointElementPage::heading(const std::string& text) {
  // The text element brings its own closing pair, and the one added here closes the style around
  // it.
  return "\\S1\\0\\135\\255\\0\\" + textElement(text) + "\\n";
}

std::string PointElementPage::row(const std::vector<std::string>& children) {
  std::string page = "\\R";
  for (size_t i = 0; i < children.size(); ++i) {
    if (i > 0) page += '\\';
    page += children[i];
  }
  return page + "\\n";
}

std::string PointElementPage::breakSemicolonLines(const std::string& text) {
  return withAllReplaced(text, ";          ", "\n");
}

std::string PointElementPage::prepareRemarks(const std::string& remarks) {
  // The first pass inserts real line feeds, which the second, looking for a backslash and an n,
  // leaves alone.
  return withAllReplaced(breakSemicolonLines(remarks), "\\n", "\n");
}

std::string PointElementPage::dataTextElement(const std::string& preparedText) {
  return textElement(escapeHTIText(preparedText));
}

std::vector<std::string> PointElementPage::remarksChildren(const std::string& remarks) {
  return {heading("Remarks:"), dataTextElement(prepareRemarks(remarks))};
}

std::string PointElementPage::remarksPage(const std::string& remarks) {
  if (remarks.empty()) return textElement(kNoDescription);
  return row(remarksChildren(remarks));
}
