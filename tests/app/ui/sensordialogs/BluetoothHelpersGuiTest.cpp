/*
 * Checks the Bluetooth part of a settings dialog on a null device: searching, filling the list
 * from stored settings, storing the selection and trying a connection. The list box and the
 * devices vector run in parallel, item i showing device i, so the tests fill both in the same
 * order. Errors appear as message boxes, whose texts are taken off the screen and compared. A fake
 * socket with a journal stands in where a connection has to succeed.
 */
#include "BluetoothDiscovery.h"
#include "BluetoothHelpers.h"
#include "GuiSearch.h"
#include "IComSocket.h"
#include "IniFile.h"
#include "NullDevice.h"
#include "RFCommSocket.h"
#include "TestAppContext.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <memory>
#include <string>
#include <vector>

using namespace irr;

namespace {

// A socket that connects (or not) and says where it was asked to.
struct FakeSocket : IComSocket {
  // The journal belongs to the test and must outlive the socket, which is destroyed by the code
  // that asked for it.
  FakeSocket(bool connects, std::vector<std::string>* journal) : connects(connects), journal(journal) {}
  bool connectSocket(const std::string& address) override {
    journal->push_back("connect " + address);
    return connects;
  }
  int send(const char*, int) override { return 0; }
  int recv(char*, int) override { return 0; }
  int getAvailableBytes() override { return 0; }
  void closeSocket() override { journal->push_back("close"); }
  bool connects;
  std::vector<std::string>* journal;
};

// The dialog's parts on a null device: its list box, its devices and the settings file.
class BluetoothDialog : public testing::Test {
 protected:
  // The members are set up in the order of their declaration, so screen has to stay ahead of
  // context and list, which use it.
  BluetoothDialog()
      : context(screen.device, 128, 50),
        list(screen.env->addListBox(core::recti(10, 10, 500, 300))) {}

  // Taking the texts also clears them, so each check sees just the messages since the one before.
  std::vector<std::wstring> takeMessages() { return takeMessageBoxTexts(screen.env); }
  std::vector<std::wstring> items() const {
    std::vector<std::wstring> out;
    for (u32 i = 0; i < list->getItemCount(); ++i) out.push_back(list->getListItem(i));
    return out;
  }

  NullScreen screen;
  TestAppContext context;
  gui::IGUIListBox* list;
  std::vector<BluetoothDevice> devices;
};

TEST_F(BluetoothDialog, DesktopDiscoveryFindsNothingAndSaysWhy) {
  std::vector<BluetoothDevice> found;
  EXPECT_EQ(BluetoothDiscovery(&found), 1);
  EXPECT_TRUE(found.empty());

  // An entry from an earlier search, to show that a failed one clears both the vector and the
  // list.
  devices.emplace_back("Old", "00:11:22:33:44:55");
  list->addItem(L"Old | 00:11:22:33:44:55");
  int frames = 0;
  runBluetoothDiscovery(&context, [&frames] { ++frames; }, devices, list);
  EXPECT_EQ(frames, 1);
  EXPECT_TRUE(devices.empty());
  EXPECT_EQ(list->getItemCount(), 0u);
  EXPECT_EQ(takeMessages(), std::vector<std::wstring>{L"Error: Bluetooth\u00AE not available or switched off."});
}

TEST_F(BluetoothDialog, StartsWithTheStoredDeviceOnly) {
  const struct {
    const char* file;
    std::vector<std::wstring> items;
  } cases[] = {
      {"btDevice = GPS\\ Mouse\nbtAddress = 00:1A:7D:DA:71:13\n", {L"GPS Mouse | 00:1A:7D:DA:71:13"}},
      {"btDevice = \nbtAddress = 00:1A:7D:DA:71:13\n", {}},
      {"mode = 1\n", {}},
  };
  for (const auto& c : cases) {
    IniFile file;
    file.setFromString(c.file);
    devices.clear();
    list->clear();
    initFromExtConfig(file, devices, list);
    EXPECT_EQ(items(), c.items) << c.file;
    EXPECT_EQ(devices.size(), c.items.size());
    // The stored device is selected at once; with an empty list nothing is, which the list box
    // gives as -1.
    EXPECT_EQ(list->getSelected(), c.items.empty() ? -1 : 0) << c.file;
  }
}

TEST_F(BluetoothDialog, StoresTheSelectionAndKeepsTheOtherKeys) {
  IniFile file;
  file.setFromString("RS232BaudRate = 4800\nbtAddress = AA\nbtDevice = Old\nmode = 1\n");
  devices = {BluetoothDevice("GPS", "00:1A"), BluetoothDevice("AHRS", "00:1B")};
  list->addItem(L"GPS | 00:1A");
  list->addItem(L"AHRS | 00:1B");

  // With nothing selected the stored device stays as it was and is not blanked.
  list->setSelected(-1);
  storeExtConfig(file, devices, list);
  EXPECT_EQ(file.get("", "btDevice"), "Old");
  EXPECT_EQ(file.get("", "btAddress"), "AA");

  // An item without a device counts as none.
  list->addItem(L"stale");
  // Index 2 is the third item, but there are only two devices, so the index has to be checked
  // against the vector as well as against -1.
  list->setSelected(2);
  storeExtConfig(file, devices, list);
  EXPECT_EQ(file.get("", "btDevice"), "Old");

  list->setSelected(1);
  storeExtConfig(file, devices, list);
  EXPECT_EQ(file.get("", "btDevice"), "AHRS");
  EXPECT_EQ(file.get("", "btAddress"), "00:1B");
  EXPECT_EQ(file.get("", "mode"), "1");
  EXPECT_EQ(file.get("", "RS232BaudRate"), "4800");
}

TEST_F(BluetoothDialog, ConnectionCheckSaysWhatFailedAndCopiesADeviceThatConnects) {
  devices = {BluetoothDevice("GPS", "00:1A")};
  list->addItem(bluetoothListItem(devices[0]).c_str());
  // Starts with a name of its own, so that a failed check can be seen to leave it unchanged.
  BluetoothDevice result("none", "");

  list->setSelected(-1);
  EXPECT_FALSE(runBTConnectionCheck(&context, result, devices, list));
  EXPECT_EQ(takeMessages(), std::vector<std::wstring>{L"Error: No Bluetooth\u00AE device selected."});

  list->setSelected(0);
  EXPECT_FALSE(runBTConnectionCheck(&context, result, devices, list));  // the desktop's socket
  EXPECT_EQ(takeMessages(), std::vector<std::wstring>{L"Error: Unable to connect to: GPS | 00:1A"});
  EXPECT_EQ(result.getName(), "none");

  std::vector<std::string> journal;
  // The last argument supplies the socket to try. Without it, as in the calls above, the desktop's
  // own socket is used, which does not connect.
  EXPECT_TRUE(runBTConnectionCheck(&context, result, devices, list, [&journal] {
    return std::unique_ptr<IComSocket>(new FakeSocket(true, &journal));
  }));
  EXPECT_TRUE(takeMessages().empty());
  // The check only tries the connection: it closes the socket again and hands back the device, not
  // an open link.
  EXPECT_EQ(journal, (std::vector<std::string>{"connect 00:1A", "close"}));
  EXPECT_EQ(result.getName(), "GPS");
  EXPECT_EQ(result.getAddress(), "00:1A");
}

TEST(RFCommSocket, TheDesktopSocketNeverConnectsOrCarriesData) {
  RFCommSocket socket;
  // Four zero bytes serve for both calls; a result of 0 says that no byte was sent or received.
  char buffer[4] = {};
  EXPECT_FALSE(socket.connectSocket("00:1A"));
  EXPECT_EQ(socket.send(buffer, 4), 0);
  EXPECT_EQ(socket.recv(buffer, 4), 0);
  EXPECT_EQ(socket.getAvailableBytes(), 0);
  EXPECT_EQ(socket.getPlatformDependentInformation(), nullptr);
}

}  // namespace
