#include "HexDump.h"
#include "PtyPair.h"
#include "RS232.h"
#include "RunForAllFiles.h"
#include "SerialPort.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string readLine(RS232& line, size_t want) {
  std::string got;
  const auto start = std::chrono::steady_clock::now();
  while (got.size() < want && std::chrono::steady_clock::now() - start < std::chrono::duration<double>(HANG_GUARD_SECONDS)) {
    char buf[4096];
    const int32_t n = line.recv(buf, sizeof(buf));
    if (n < 0) break;
    if (n == 0) {
      std::this_thread::yield();
      continue;
    }
    got.append(buf, size_t(n));
  }
  return got;
}

std::string everyByte() {
  std::string s;
  for (int i = 0; i < 256; ++i) s.push_back(char(i));
  // Line ends in every combination a line discipline might rewrite.
  s += "\r\n\n\r\r\r\n\n";
  return s;
}

struct TempDir : TempFolder {
  void file(const std::string& name) { std::ofstream(path() + "/" + name) << "x"; }
  void dir(const std::string& name) { mkdir((path() + "/" + name).c_str(), 0700); }
};

}  // namespace

TEST(SerialRates, TableIsAscendingAndEveryRateHasItsConstant) {
  ASSERT_EQ(serialBaudCount, 30);
  for (int i = 1; i < serialBaudCount; ++i) EXPECT_LT(bauds[i - 1], bauds[i]);
  for (int i = 0; i < serialBaudCount; ++i) {
    SerialBaudType flag = 0;
    ASSERT_EQ(getBaudFlag(bauds[i], &flag), 0) << bauds[i];
    EXPECT_EQ(flag, baudFlags[i]);
  }
  struct Known {
    int rate;
    SerialBaudType flag;
  };
  for (const Known& k : {Known{50, B50}, Known{134, B134}, Known{9600, B9600},
                         Known{115200, B115200}, Known{576000, B576000},
                         Known{921600, B921600}, Known{4000000, B4000000}}) {
    SerialBaudType flag = 0;
    ASSERT_EQ(getBaudFlag(k.rate, &flag), 0);
    EXPECT_EQ(flag, k.flag) << k.rate;
  }
  for (int rate : {0, -9600, 49, 128000, 14400, 4000001}) {
    SerialBaudType flag = 12345;
    testing::internal::CaptureStderr();
    EXPECT_EQ(getBaudFlag(rate, &flag), -1) << rate;
    EXPECT_EQ(testing::internal::GetCapturedStderr().rfind(
                  "No matching baud flag found in getBaudFlag.: ", 0),
              0u);
    EXPECT_EQ(flag, SerialBaudType(12345));
  }
  const int three[] = {1, 5, 9};
  EXPECT_EQ(binarySearch(three, 0, 2, 1), 0);
  EXPECT_EQ(binarySearch(three, 0, 2, 9), 2);
  EXPECT_EQ(binarySearch(three, 0, 2, 4), -1);
  EXPECT_EQ(binarySearch(three, 0, -1, 1), -1);
}

TEST(SerialLine, EveryByteAndLineEndPassUnchangedAtSeveralRates) {
  const std::string data = everyByte();
  for (int rate : {9600, 115200, 921600, 4000000}) {
    PtyPair pty;
    ASSERT_FALSE(pty.name.empty());
    RS232 line;
    ASSERT_TRUE(line.open(rate, pty.name, false, false)) << rate;

    // The line is raw 8N1 at the asked rate.
    termios tio;
    ASSERT_EQ(tcgetattr(pty.slave, &tio), 0);
    SerialBaudType flag;
    ASSERT_EQ(getBaudFlag(rate, &flag), 0);
    EXPECT_EQ(cfgetospeed(&tio), flag);
    EXPECT_EQ(cfgetispeed(&tio), flag);
    EXPECT_EQ(tio.c_cflag & CSIZE, tcflag_t(CS8));
    EXPECT_EQ(tio.c_cflag & (PARENB | CSTOPB), 0u);
    EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG), 0u);

    // Far end to program.
    ASSERT_EQ(write(pty.master, data.data(), data.size()), ssize_t(data.size()));
    EXPECT_EQ(readLine(line, data.size()), data) << rate;
    // Program to far end.
    ASSERT_TRUE(line.send(data.data(), uint32_t(data.size())));
    EXPECT_EQ(readFd(pty.master, data.size()), data) << rate;
  }
}

TEST(SerialLine, LargeWriteArrivesWhole) {
  PtyPair pty;
  RS232 line;
  ASSERT_TRUE(line.open(115200, pty.name, false, false));
  std::string data(200000, '\0');
  for (size_t i = 0; i < data.size(); ++i) data[i] = char((i * 7919) & 0xFF);
  // The pty holds only a few kilobytes: the write completes as the far end reads.
  std::string got;
  std::thread reader([&] { got = readFd(pty.master, data.size()); });
  EXPECT_TRUE(line.send(data.data(), uint32_t(data.size())));
  reader.join();
  EXPECT_TRUE(got == data);
}

TEST(SerialLine, BlockingAndNonBlockingReads) {
  PtyPair pty;
  RS232 line;
  ASSERT_TRUE(line.open(9600, pty.name, false, false));
  char c = 0;
  EXPECT_EQ(line.recv(&c, 1), 0);  // nothing waiting
  EXPECT_TRUE(line.send(&c, 0));   // nothing to write is no failure

  ASSERT_TRUE(line.open(9600, pty.name, true, true));  // reopening closes the first
  termios tio;
  ASSERT_EQ(tcgetattr(pty.slave, &tio), 0);
  EXPECT_NE(tio.c_cflag & CRTSCTS, 0u);
  int32_t n = -2;
  std::thread reader([&] { n = line.recv(&c, 1); });  // waits for a byte
  ASSERT_EQ(write(pty.master, "Z", 1), 1);
  reader.join();
  EXPECT_EQ(n, 1);
  EXPECT_EQ(c, 'Z');
}

TEST(SerialLine, FailuresLeaveTheLineClosed) {
  RS232 line;
  char c;
  EXPECT_EQ(line.recv(&c, 1), -1);
  EXPECT_FALSE(line.send("x", 1));

  struct Case {
    int rate;
    std::string device;
    std::string message;
  };
  for (const Case& k : {Case{128000, "/nonexistent/ttyUSB0", "No matching baud flag found"},
                        Case{9600, "/nonexistent/ttyUSB0", "Opening device: "},
                        Case{9600, "/dev/null", "Configuring serial line: "}}) {
    testing::internal::CaptureStderr();
    EXPECT_FALSE(line.open(k.rate, k.device, false, false));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(k.message), std::string::npos) << err;
    EXPECT_FALSE(line.isOpen());
    EXPECT_EQ(line.recv(&c, 1), -1);
    EXPECT_FALSE(line.send("x", 1));
  }

  PtyPair pty;
  ASSERT_TRUE(line.open(9600, pty.name, false, false));
  line.close();
  EXPECT_FALSE(line.isOpen());
  EXPECT_EQ(line.recv(&c, 1), -1);
  line.close();  // twice is harmless
}

TEST(SerialPorts, ListsOnlySerialDeviceNames) {
  TempDir dev;
  for (const char* name : {"ttyS0", "ttyUSB0", "ttyACM3", "tty0", "null", "xttySy", "ttyAMA0"})
    dev.file(name);
  const std::list<std::string> found = findSerialPorts(dev.path());
  const std::set<std::string> got(found.begin(), found.end());
  EXPECT_EQ(got.size(), found.size());
  EXPECT_EQ(got, (std::set<std::string>{dev.path() + "/ttyS0", dev.path() + "/ttyUSB0",
                                        dev.path() + "/ttyACM3", dev.path() + "/xttySy"}));
  EXPECT_TRUE(findSerialPorts("/nonexistent-dir").empty());
  for (const std::string& p : findSerialPorts()) EXPECT_EQ(p.rfind("/dev/", 0), 0u);
}

TEST(RunForAllFiles, VisitsFilesAndDescendsOnlyWhenAsked) {
  TempDir t;
  t.file("a.tl");
  t.dir("sub");
  t.file("sub/b.png");
  t.dir("sub/deeper");
  t.file("sub/deeper/c.png");
  symlink(t.path().c_str(), (t.path() + "/loop").c_str());  // a link is passed on, not entered

  std::set<std::string> flat, deep;
  runForAllFiles(t.path(), [&](const std::string& p) { flat.insert(p); }, false);
  runForAllFiles(t.path() + "/", [&](const std::string& p) { deep.insert(p); }, true);
  EXPECT_EQ(flat, (std::set<std::string>{t.path() + "/a.tl", t.path() + "/loop"}));
  EXPECT_EQ(deep, (std::set<std::string>{t.path() + "/a.tl", t.path() + "/loop",
                                         t.path() + "/sub/b.png", t.path() + "/sub/deeper/c.png"}));
  int calls = 0;
  runForAllFiles(t.path() + "/missing", [&](const std::string&) { ++calls; }, true);
  EXPECT_EQ(calls, 0);
}

TEST(HexDump, LinesOfEightWithOptionalText) {
  const unsigned char abc[] = {0x41, 0x42, 0x00};
  std::ostringstream with, without;
  hex_dump(with, abc, 3, true);
  hex_dump(without, abc, 3, false);
  EXPECT_EQ(with.str(), "41 42 00 " + std::string(15, ' ') + " | AB.\n");
  EXPECT_EQ(without.str(), "41 42 00 \n");

  unsigned char sixteen[16];
  for (int i = 0; i < 16; ++i) sixteen[i] = (unsigned char)(0xF0 + i);
  std::ostringstream two;
  two << std::uppercase;
  hex_dump(two, sixteen, 16, true);
  EXPECT_EQ(two.str(),
            "F0 F1 F2 F3 F4 F5 F6 F7  | ........\nF8 F9 FA FB FC FD FE FF  | ........\n");

  // Nothing for no bytes or no buffer, and the caller's format stays as it was.
  std::ostringstream empty;
  empty.fill('*');
  hex_dump(empty, abc, 0, true);
  hex_dump(empty, nullptr, 3, true);
  EXPECT_EQ(empty.str(), "");
  hex_dump(empty, abc, 1, false);
  empty << std::setw(4) << 255;
  EXPECT_EQ(empty.str(), "41 \n*255");
}
