#ifndef BLUETOOTHDISCOVERY_H_INCLUDED
#define BLUETOOTHDISCOVERY_H_INCLUDED

#include "BluetoothDevice.h"

#include <vector>

// Searches for Bluetooth devices and appends what it finds. 0: searched; 1: Bluetooth is not
// available or switched off; 2: the search failed. This desktop build has no Bluetooth stack:
// always 1, nothing added.
int BluetoothDiscovery(std::vector<BluetoothDevice>* devices);

#endif
