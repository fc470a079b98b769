#ifndef BLUETOOTHHELPERS_H_INCLUDED
#define BLUETOOTHHELPERS_H_INCLUDED

#include "BluetoothDevice.h"

#include <irrlicht.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class ICommonAppContext;
class IComSocket;
class IniFile;

// The pieces of the dialog that picks an external GPS receiver over Bluetooth. The dialog owns
// the device list, its list box (item i shows devices[i]) and the settings file
// ("data/extSensorConfig.ini": "btDevice", "btAddress"). A list selection that names no device
// counts as none. Failures end in a message box. Main thread only.

// A list item: "name | address".
std::wstring bluetoothListItem(const BluetoothDevice& device);

// Searches afresh and lists what was found, the first selected. frameService runs one frame
// first, so that the screen is current before the search holds it.
void runBluetoothDiscovery(ICommonAppContext* context, const std::function<void()>& frameService,
                           std::vector<BluetoothDevice>& devices, irr::gui::IGUIListBox* list);

// Tries the selected device; true (and the device copied into result) when it connects.
// makeSocket gives the socket to try (null: the platform's RFCOMM socket).
bool runBTConnectionCheck(ICommonAppContext* context, BluetoothDevice& result,
                          std::vector<BluetoothDevice>& devices, irr::gui::IGUIListBox* list,
                          const std::function<std::unique_ptr<IComSocket>()>& makeSocket = nullptr);

// Writes the selected device into the file's top section; nothing without a selection. The
// caller saves the file.
void storeExtConfig(IniFile& file, std::vector<BluetoothDevice>& devices,
                    irr::gui::IGUIListBox* list);

// Lists the stored device, selected, when the file names one.
void initFromExtConfig(IniFile& file, std::vector<BluetoothDevice>& devices,
                       irr::gui::IGUIListBox* list);

#endif
