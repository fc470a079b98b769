#ifndef SERIALUNIT_H_INCLUDED
#define SERIALUNIT_H_INCLUDED

// A serial sensor on the slave side of a pty pair at 4800 baud, the test writing to the master.

#include "IniFile.h"
#include "PtyPair.h"
#include "WaitUntil.h"
#include "records/Heading_Data.h"
#include "serial/LevilSensor.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

template <class Factory, class Sensor = ISensor>
struct SerialUnit {
  PtyPair pty;
  std::unique_ptr<Sensor> sensor;
  SerialUnit() {
    IniFile ini;
    ini.set("S1", "device", pty.name);
    ini.set("S1", "bufferSize", "256");
    ini.set("S1", "timeoutMs", "1100");
    ini.set("S1", "baudRate", "4800");
    Factory factory;
    factory.loadSetupFromIni(&ini, "S1");
    sensor.reset(static_cast<Sensor*>(factory.Create().release()));
  }
  // Sends the text and updates until the sensor has read all of it; whether a sentence applied.
  bool send(const std::string& text) {
    EXPECT_TRUE(pty.sendToSlave(text));
    bool applied = false;
    waitUntil([&] {
      applied = sensor->Update() || applied;
      return pty.pending() == 0;
    }, 10.0);
    return applied;
  }
};

struct LevilUnit : SerialUnit<LevilSensorFactory> {
  double heading() {
    return static_cast<Heading_Data*>(sensor->getData(ISensorData::HEADING_DATA))->heading;
  }
};

#endif
