#ifndef SENSORBOXCOMMANDS_H_INCLUDED
#define SENSORBOXCOMMANDS_H_INCLUDED

#include <cstddef>
#include <cstdint>
#include <vector>

// Whole sensor box frames ("PREA", type, payload, checksum, "POST") for the commands the
// program sends over its command links, and for any frame a test's fake box sends back.

// A frame of the type around the payload, its checksum filled in.
std::vector<uint8_t> makeSFFrame(uint8_t type, const uint8_t* payload, size_t length);
std::vector<uint8_t> makeSFFrame(uint8_t type, const std::vector<uint8_t>& payload);

// Sensor box link, type 0: the calibration event (ISensorFusion::CALIBRATION_EVENT) with its
// values. The count travels in one byte: more than 255 values give no frame (empty).
std::vector<uint8_t> makeCalibrationCommand(uint8_t calibrationEvent,
                                            const std::vector<double>& values);
// Radio link, type 0: set receiver `radioIndex` to the capability
// (IRadioManager::ReceiverCapability) and the frequency.
std::vector<uint8_t> makeReceiverSetupCommand(uint8_t radioIndex, uint8_t capability,
                                              uint64_t frequencyHz);
// Sensor box link, type 1: the speed the box assumes without a speed source.
std::vector<uint8_t> makeFallbackSpeedCommand(double fallbackSpeed);
// Both links: type 2 start listening, type 3 stop listening, type 4 keep-alive.
std::vector<uint8_t> makeStartListeningCommand();
std::vector<uint8_t> makeStopListeningCommand();
std::vector<uint8_t> makeKeepAliveCommand();

#endif
