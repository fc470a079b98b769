/*
 * Checks the text that HWInputManager builds: the brightness sentences with their checksum, and
 * the settings field table with its list of ports.
 */
#include "input/HWInputManager.h"

#include <gtest/gtest.h>

#include <list>
#include <string>

TEST(HWInputManager, BrightnessSentencesCarryTheirChecksum) {
  const struct {
    uint8_t value;
    const char* sentence;
  } cases[] = {
      {50, "$BRLED,50*74\r\n"}, {100, "$BRLED,100*40\r\n"}, {0, "$BRLED,0*41\r\n"},
      {5, "$BRLED,5*44\r\n"},  // one digit, the checksum keeps two
  };
  for (const auto& c : cases) EXPECT_EQ(HWInputManager::createBRLED(c.value), c.sentence) << int(c.value);
}

TEST(HWInputManager, FieldTableOffersNoneAndEveryPortInOrder) {
  EXPECT_EQ(HWInputManager::fieldTable({}),
            L"serialPort,User Input Serial Port: ,None,ONE_OF;"
            L"autoSensors,Automatically use last sensors on startup,0,BOOLEAN;");
  // A bare semicolon ends a field, so those between the choices of one field are escaped; the
  // ports keep the order they were given in.
  EXPECT_EQ(HWInputManager::fieldTable({"/dev/ttyUSB1", "/dev/ttyACM0"}),
            L"serialPort,User Input Serial Port: ,None\\;/dev/ttyUSB1\\;/dev/ttyACM0,ONE_OF;"
            L"autoSensors,Automatically use last sensors on startup,0,BOOLEAN;");
}
