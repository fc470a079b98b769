/*
 * Connects a list box, a vector of Bluetooth devices and a settings file by position: the selected
 * row is the index into the vector. Searching fills both, the connection check and the storing
 * read the selection, and the stored device is put back as the first row. The two containers
 * therefore have to change together.
 */
#include "BluetoothHelpers.h"

#include "BluetoothDiscovery.h"
#include "CMBox.h"
#include "GUIUtils.h"
#include "ICommonAppContext.h"
#include "IniFile.h"
#include "RFCommSocket.h"
#include "StringUtils.h"

using namespace irr;

namespace {

void messageBox(ICommonAppContext* context, const std::wstring& text) {
  new CMBox(context->getIrrlichtDevice(), text, 0.75f, 0.75f, L"OK", nullptr, -1, -1, true,
            gui::EGUIA_UPPERLEFT, gui::EGUIA_UPPERLEFT);
}

// The selected device, or null.
const BluetoothDevice* selectedDevice(const std::vector<BluetoothDevice>& devices,
                                      gui::IGUIListBox* list) {
  // The list box gives -1 when nothing is selected. The returned pointer goes into the vector and
  // is valid only until that changes.
  const s32 selected = list->getSelected();
  if (selected < 0 || size_t(selected) >= devices.size()) return nullptr;
  return &devices[size_t(selected)];
}

}  // namespace

std::wstring bluetoothListItem(const BluetoothDevice& device) {
  return convertUtf8ToWString(device.getName()) + L" | " + convertUtf8ToWString(device.getAddress());
}

void runBluetoothDiscovery(ICommonAppContext* context, const std::function<void()>& frameService,
                           std::vector<BluetoothDevice>& devices, gui::IGUIListBox* list) {
  if (frameService) frameService();
  showState(context->getIrrlichtDevice(), L"Searching for Bluetooth\u00AE devices. Please wait...");
  // Both are emptied before the search, so that no old row can point at a new device.
  devices.clear();
  list->clear();
  const int result = BluetoothDiscovery(&devices);
  // 1 means Bluetooth is unavailable, another non-zero value that the search failed. Either way a
  // partial result is thrown away, as the list box stays empty too.
  if (result == 1) {
    devices.clear();
    messageBox(context, L"Error: Bluetooth\u00AE not available or switched off.");
  } else if (result != 0) {
    devices.clear();
    messageBox(context, L"Error while searching for devices.");
  } else if (devices.empty()) {
    messageBox(context, L"No compatible Bluetooth\u00AE devices found.");
  } else {
    for (const BluetoothDevice& device : devices) list->addItem(bluetoothListItem(device).c_str());
    list->setSelected(0);
  }
}

bool runBTConnectionCheck(ICommonAppContext* context, BluetoothDevice& result,
                          std::vector<BluetoothDevice>& devices, gui::IGUIListBox* list,
                          const std::function<std::unique_ptr<IComSocket>()>& makeSocket) {
  const BluetoothDevice* selected = selectedDevice(devices, list);
  if (!selected) {
    messageBox(context, L"Error: No Bluetooth\u00AE device selected.");
    return false;
  }
  std::unique_ptr<IComSocket> socket = makeSocket ? makeSocket() : nullptr;
  // Also used when makeSocket is set but returns null.
  if (!socket) socket = std::make_unique<RFCommSocket>();
  const bool connected = socket->connectSocket(selected->getAddress());
  if (connected) {
    result = *selected;
  } else {
    messageBox(context, L"Error: Unable to connect to: " + bluetoothListItem(*selected));
  }
  // The connection is only a trial and is closed on success as well; the caller gets the device,
  // not the socket.
  socket->closeSocket();
  return connected;
}

void storeExtConfig(IniFile& file, std::vector<BluetoothDevice>& devices, gui::IGUIListBox* list) {
  const BluetoothDevice* selected = selectedDevice(devices, list);
  // Without a selection the device stored earlier stays in the file.
  if (!selected) return;
  file.set("", "btDevice", selected->getName());
  file.set("", "btAddress", selected->getAddress());
}

void initFromExtConfig(IniFile& file, std::vector<BluetoothDevice>& devices,
                       gui::IGUIListBox* list) {
  const std::string name = file.get("", "btDevice");
  if (name.empty()) return;
  // Call this with both containers empty: the stored device is appended, but the row shows the
  // front one.
  devices.emplace_back(name, file.get("", "btAddress"));
  list->addItem(bluetoothListItem(devices.front()).c_str());
  list->setSelected(0);
}
