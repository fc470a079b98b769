#ifndef IIPADDRESS_H_INCLUDED
#define IIPADDRESS_H_INCLUDED

#include <cstdint>
#include <string>

// A socket address (address and port) of either IP version.
class IIPAddress {
 public:
  enum IP_VERSION { IPV4 = 0, IPV6 = 1, IP_COUNT = 2 };

  virtual IP_VERSION getIPVersion() const = 0;
  virtual std::string getAddressAsString() const = 0;
  // Host byte order.
  virtual uint16_t getPort() const = 0;
  virtual void setPort(uint16_t port) = 0;
  // A heap copy that the caller deletes.
  virtual IIPAddress* createNewCopy() const = 0;

  virtual ~IIPAddress() {}
};

#endif
