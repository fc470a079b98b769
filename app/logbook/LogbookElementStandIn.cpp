// Stands in for the logbook window until it is built: the logbook opens nothing yet.
#include "LogbookManager.h"

void LogbookManager::showLogbook() {
  logLine("Logbook: the logbook window is not built yet");
}
