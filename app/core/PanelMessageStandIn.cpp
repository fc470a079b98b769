/*
 * Keeps at most one message for each owner address and logs a line only when what an owner shows
 * changes. setMessage stores the new message every time but compares it first with the owner's
 * stored one, so a caller may renew the same message at every frame without filling the log. Time
 * limits are checked only inside setMessage; an entry whose time ran out stays in the map until
 * its owner replaces or removes it. The owner pointer serves as a key and is not dereferenced.
 */
#include "PanelMessageStandIn.h"

#include "Logger.h"
#include "StringUtils.h"
#include "Timing.h"

namespace {

void logLine(const std::string& line) {
  // The logger writes its entries without adding a line end to the file, so the line end is added
  // here.
  if (logger) logger->log(line + "\n", 3, 0);
}

}  // namespace

// Decides from the stored entry whether this is a renewal, replaces the entry in either case, and
// logs only when it is not a renewal.
void PanelMessageStandIn::setMessage(const void* owner, const std::wstring& text, int level,
                                     int durationMs) {
  const double now = getSecs();
  // A negative duration gives the mark -1.0 for no limit. Otherwise milliseconds become seconds:
  // 5000 set at 100.0 expires at 105.0.
  const double expires = durationMs < 0 ? -1.0 : now + durationMs / 1000.0;
  const auto it = messages.find(owner);
  // An entry that expires exactly now still counts as showing. One whose time has passed does not,
  // so setting the same text again is logged as a new appearance.
  const bool showing = it != messages.end() && (it->second.expires < 0 || it->second.expires >= now);
  // This must be worked out before the assignment below, which overwrites the very entry that the
  // iterator points to.
  const bool same = showing && it->second.text == text && it->second.level == level;
  // Stored even when nothing visible changed, because a renewal has to move the expiry time
  // forward.
  messages[owner] = Message{text, level, expires};
  if (same) return;
  logLine("Message (level " + std::to_string(level) + "): " + convertWStringToUtf8String(text));
}

// An owner without an entry is ignored silently, so removing twice logs once. An entry whose time
// already ran out is still logged as removed.
void PanelMessageStandIn::removeMessage(const void* owner) {
  const auto it = messages.find(owner);
  if (it == messages.end()) return;
  // The text is read through the iterator, so the log line has to come before the erase.
  logLine("Message removed: " + convertWStringToUtf8String(it->second.text));
  messages.erase(it);
}
