/*
 * Works out which form follows a confirmed one: startList finds the next list that has entries,
 * and openEntry names the form and section for one of them. The position is kept in list, entries
 * and index, and the image supplies the counts.
 */
#include "ElementEditSequence.h"

#include "IniFile.h"
#include "IniNumbers.h"

#include <utility>

ElementEditSequence::ElementEditSequence(std::vector<List> lists,
                                         std::function<void(const std::string& line)> log)
    : lists(std::move(lists)), log(std::move(log)) {}

ElementEditSequence::Step ElementEditSequence::confirmed(IniFile& ini) {
  if (list < 0) return startList(ini, 0);
  ++index;
  if (index < entries) return openEntry(ini);
  return startList(ini, list + 1);
}

ElementEditSequence::Step ElementEditSequence::startList(IniFile& ini, int next) {
  // An empty list falls through to the next: with RunCnt 0 and FreqCnt 2, the element's form is
  // followed by Freq0.
  for (list = next; list < int(lists.size()); ++list) {
    const List& current = lists[size_t(list)];
    entries = getIniCount(ini, "", current.countKey, current.limit, "the edited element", log);
    // Stored as the element will read it: an element refuses a count above its limit.
    if (getIniLong(ini, "", current.countKey) > long(current.limit)) {
      ini.set("", current.countKey, std::to_string(current.limit));
    }
    index = 0;
    if (entries > 0) return openEntry(ini);
  }
  // With zero entries, a further confirmed call finishes again.
  entries = 0;
  index = 0;
  Step step;
  step.finished = true;
  return step;
}

ElementEditSequence::Step ElementEditSequence::openEntry(IniFile& ini) {
  const List& current = lists[size_t(list)];
  Step step;
  step.form = current.form;
  step.section = current.prefix + std::to_string(index);
  if (current.prepare) current.prepare(ini, step.section, index);
  return step;
}
