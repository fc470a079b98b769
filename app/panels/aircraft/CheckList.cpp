/*
 * Turns a checklist's items into text and back in two forms, one divided by "|" for storage and
 * one with a line per item for editing.
 */
#include "CheckList.h"

std::string CheckList::joinedItems() const {
  std::string joined;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) joined += '|';
    joined += items[i];
  }
  return joined;
}

std::vector<std::string> CheckList::splitItems(const std::string& value) {
  std::vector<std::string> result;
  std::string item;
  for (char c : value) {
    if (c == '|') {
      result.push_back(item);
      item.clear();
    } else {
      item += c;
    }
  }
  result.push_back(item);
  return result;
}

std::string CheckList::editorText() const {
  std::string text;
  for (const std::string& item : items) text += item + '\n';
  return text;
}

std::vector<std::string> CheckList::itemsOfEditorText(const std::string& text) {
  std::vector<std::string> result;
  std::size_t start = 0;
  // A text ending in a line feed gets one last pass with start equal to the size, which adds
  // nothing: "A\nB\n" gives A and B.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) result.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return result;
}
