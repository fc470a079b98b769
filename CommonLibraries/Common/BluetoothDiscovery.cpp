/*
 * Reports Bluetooth as unavailable and leaves the caller's list untouched.
 */
#include "BluetoothDiscovery.h"

int BluetoothDiscovery(std::vector<BluetoothDevice>* /*devices*/) {
  return 1;
}
