#ifndef CHECKLIST_H_INCLUDED
#define CHECKLIST_H_INCLUDED

#include <string>
#include <vector>

// A named, ordered list of item texts (UTF-8), held by value in an aircraft profile.
struct CheckList {
  std::string name;
  std::vector<std::string> items;

  // The items joined with "|" between them, as the aircraft file stores them. A "|" inside an
  // item is not escaped: it splits the item when read back.
  std::string joinedItems() const;
  // The items of a stored value: split at every "|"; the text after the last "|" is always an
  // item, so an empty value gives one empty item.
  static std::vector<std::string> splitItems(const std::string& value);

  // The items as the checklist editor shows them: each followed by a line feed.
  std::string editorText() const;
  // The items of an edited text: cut at every line feed, empty lines dropped; other text
  // (blanks, carriage returns) stays as typed.
  static std::vector<std::string> itemsOfEditorText(const std::string& text);
};

#endif
