#ifndef RS232_H_INCLUDED
#define RS232_H_INCLUDED

#include "ICommunicationEndpoint.h"
#include "SerialPort.h"

#include <cstdint>
#include <string>

// A serial line as a byte endpoint, so protocol readers take it like a socket.
// Created closed; the owner opens it.
class RS232 : public ICommunicationEndpoint {
 public:
  RS232();
  ~RS232() override;

  RS232(const RS232&) = delete;
  RS232& operator=(const RS232&) = delete;

  // The count read (0 when nothing waits on a line opened without readBlocking);
  // -1 when closed or after a read error.
  int32_t recv(char* buf, uint32_t buflen) override;
  // True only when all len bytes were written; false when closed.
  bool send(const char* buf, uint32_t len) override;

  // Closes an open line first. baudRate must be one of the table's rates exactly.
  bool open(int baudRate, const std::string& device, bool hwFlowControl, bool readBlocking);
  void close();
  bool isOpen() const;

 private:
  SerialPort* port;
};

#endif
