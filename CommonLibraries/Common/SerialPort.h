#ifndef SERIALPORT_H_INCLUDED
#define SERIALPORT_H_INCLUDED

// The termios layer below RS232: raw 8N1 lines at one of 30 fixed rates. Every
// function returns 0 or a count for success and -1 for failure; messages go to the
// error output.

#include <termios.h>

#include <list>
#include <string>

typedef speed_t SerialBaudType;

// One open line.
struct SerialPort {
  int handle = -1;
  std::string name;  // the device path, for messages
};

const int serialBaudCount = 30;
// The accepted rates, ascending, and at the same index the termios speed constant.
extern const int bauds[serialBaudCount];
extern const SerialBaudType baudFlags[serialBaudCount];

// Index of x in the ascending arr between l and r inclusive, -1 when absent.
int binarySearch(const int* arr, int l, int r, int x);

// The speed constant of an exact rate from the table.
int getBaudFlag(int baudRate, SerialBaudType* outFlag);

// Opens the device raw (8 data bits, no parity, 1 stop bit, modem lines ignored, no
// software flow control, bytes unchanged both ways). With readBlocking a read waits
// for at least one byte; without, it returns at once with what is there.
int openTerm(const char* deviceString, SerialBaudType baud, SerialPort* port, bool hwFlowControl,
             bool readBlocking);
int closeTerm(SerialPort* port);
// One read; the count (0 when nothing waits on a non-blocking line) or -1.
int recvTermData(SerialPort* port, char* buf, int bufLen);
// One write; the count or -1.
int sendTermData(SerialPort* port, const char* buf, int bufLen);
// Writes until all bytes are out or a write fails; the total written.
int sendWholeTermData(SerialPort* port, const char* buf, int bufLen);

// "/dev/" + name of every entry of /dev whose name contains "ttyACM", "ttyUSB" or
// "ttyS", in directory order.
std::list<std::string> findSerialPorts();
// The same search in another directory (paths are directory + "/" + name).
std::list<std::string> findSerialPorts(const std::string& directory);

#endif
