#ifndef BLUETOOTHDEVICE_H_INCLUDED
#define BLUETOOTHDEVICE_H_INCLUDED

#include "IDeviceDescriptor.h"

#include <string>
#include <utility>

// A Bluetooth device: its name and hardware address as text, both UTF-8.
class BluetoothDevice : public IDeviceDescriptor {
 public:
  BluetoothDevice(std::string deviceName, std::string deviceAddress)
      : name(std::move(deviceName)), address(std::move(deviceAddress)) {}

  int getType() const override { return BLUETOOTH; }
  std::string getName() const override { return name; }
  std::string getAddress() const override { return address; }

 private:
  std::string name;
  std::string address;
};

#endif
