/*
 * Packs checklist items into one value separated by '|' and splits such a value back.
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
  // The text after the last '|' counts too: "a|" gives "a" and "", and an empty value gives one
  // empty item.
  result.push_back(item);
  return result;
}
