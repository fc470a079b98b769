#ifndef PRELANDINGREMINDERSOURCE_H_INCLUDED
#define PRELANDINGREMINDERSOURCE_H_INCLUDED

#include <string>

// The pilot's pre-landing reminder text, which the application's context keeps with its
// settings; the procedure manager shows it near the destination airport. Empty: no reminder.
class PreLandingReminderSource {
 public:
  virtual ~PreLandingReminderSource() = default;
  virtual std::wstring getPreLandingReminder() = 0;
};

#endif
