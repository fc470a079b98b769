#ifndef LEVILUNIT_H_INCLUDED
#define LEVILUNIT_H_INCLUDED

// A Levil unit's sensor on the slave side of a pty pair, the test writing to the master.

#include "IniFile.h"
#include "PtyPair.h"
#include "WaitUntil.h"
#include "records/Heading_Data.h"
#include "serial/LevilSensor.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

struct LevilUnit {
  PtyPair pty;
  std::unique_ptr<ISensor> sensor;
  LevilUnit() {
    IniFile ini;
    ini.set("S1", "device", pty.name);
    ini.set("S1", "bufferSize", "256");
    ini.set("S1", "timeoutMs", "1100");
    ini.set("S1", "baudRate", "4800");
    LevilSensorFactory factory;
    factory.loadSetupFromIni(&ini, "S1");
    sensor = factory.Create();
  }
  // Sends the text and updates until the unit has read all of it; whether a sentence applied.
  bool send(const std::string& text) {
    EXPECT_TRUE(pty.sendToSlave(text));
    bool applied = false;
    waitUntil([&] {
      applied = sensor->Update() || applied;
      return pty.pending() == 0;
    }, 10.0);
    return applied;
  }
  double heading() {
    return static_cast<Heading_Data*>(sensor->getData(ISensorData::HEADING_DATA))->heading;
  }
};

#endif
