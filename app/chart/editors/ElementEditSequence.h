#ifndef ELEMENTEDITSEQUENCE_H_INCLUDED
#define ELEMENTEDITSEQUENCE_H_INCLUDED

// The order in which an element editor shows its forms: the element's own form first, then the
// entries of each of its lists (runways, frequencies, vertices) one by one, each entry in a
// numbered section of the same ini image. Apart from the forms, so it runs without a device.

#include <functional>
#include <string>
#include <vector>

class IniFile;

class ElementEditSequence {
 public:
  // One list of entries whose number a count key of the element's form gives.
  struct List {
    // The form (in the editor's form order) that edits one entry.
    int form = 1;
    // The key of the empty-named section holding the number of entries.
    std::string countKey;
    // Entry i lives in the section prefix followed by the decimal i ("Run0", "p3", "0").
    std::string prefix;
    // The most entries the element accepts; a larger count is lowered to it in the image.
    int limit = 0;
    // Sets the keys the editor writes itself into entry i's section before its form opens
    // (may be empty).
    std::function<void(IniFile& ini, const std::string& section, int entry)> prepare;
  };

  // What comes after a confirmed form.
  struct Step {
    bool finished = false;  // store the element
    int form = 0;           // else open this form...
    std::string section;    // ...on this section
  };

  // log: told when a count above its list's limit is lowered (may be empty).
  explicit ElementEditSequence(std::vector<List> lists = {},
                               std::function<void(const std::string& line)> log = {});

  // The form that is open was confirmed (the element's form first): the next form and its
  // section, or finished. Counts are read when their list starts: a count that is not a number
  // or is negative is 0 and skips the list; sections beyond the count stay in the image.
  Step confirmed(IniFile& ini);

  // The list being shown (-1 while the element's form is), its count and the entry shown.
  int currentList() const { return list; }
  int count() const { return entries; }
  int entry() const { return index; }

 private:
  Step startList(IniFile& ini, int next);
  Step openEntry(IniFile& ini);

  std::vector<List> lists;
  std::function<void(const std::string& line)> log;
  int list = -1;
  int entries = 0;
  int index = 0;
};

#endif
