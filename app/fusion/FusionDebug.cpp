/*
 * Gates diagnostic text on an atomic flag, so one thread can flip the switch while another prints.
 */
#include "FusionDebug.h"

#include <atomic>
#include <cstdio>

namespace {
std::atomic<bool> debugOutput{false};
}

void setFusionDebugOutput(bool on) { debugOutput = on; }

bool isFusionDebugOutput() { return debugOutput; }

void fusionDebugPrint(const std::string& text) {
  if (!debugOutput) return;
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}
