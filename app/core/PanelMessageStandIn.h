#ifndef PANELMESSAGESTANDIN_H_INCLUDED
#define PANELMESSAGESTANDIN_H_INCLUDED

#include <map>
#include <string>

// Stands in for the panel manager's message banner (PanelManager::setMessage and
// removeMessage) until there is a panel manager: one message per owner, replaced by the
// owner's next one, written to the log when it appears, changes or comes back after its time
// ran out, and when it is removed; not at every renewal.
class PanelMessageStandIn {
 public:
  // level 0 green, 1 grey, 2 yellow, 3 red; durationMs -1 for no time limit.
  void setMessage(const void* owner, const std::wstring& text, int level, int durationMs);
  void removeMessage(const void* owner);

 private:
  struct Message {
    std::wstring text;
    int level;
    double expires;  // seconds of getSecs; negative: no time limit
  };
  std::map<const void*, Message> messages;
};

#endif
