#ifndef IPV4ADDRESS_H_INCLUDED
#define IPV4ADDRESS_H_INCLUDED

#include "IIPAddress.h"

#include <netinet/in.h>

#include <cstdint>
#include <string>

class IPv4Address : public IIPAddress {
 public:
  // Dotted-decimal text only, no name lookup; bad text is reported and gives 0.0.0.0.
  explicit IPv4Address(const std::string& addressString = "0.0.0.0", uint16_t port = 0);
  explicit IPv4Address(const sockaddr_in& addr);

  IP_VERSION getIPVersion() const override;
  std::string getAddressAsString() const override;
  uint16_t getPort() const override;
  void setPort(uint16_t port) override;
  IIPAddress* createNewCopy() const override;

  sockaddr_in& getInternalRepresentation();
  const sockaddr_in& getInternalRepresentation() const;
  void setInternalRepresentation(const sockaddr_in& addr);

  // An ordering for map keys (raw stored values), not the numeric order of addresses.
  bool operator<(const IPv4Address& other) const;

 private:
  sockaddr_in addr;
};

#endif
