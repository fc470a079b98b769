#ifndef IPV6ADDRESS_H_INCLUDED
#define IPV6ADDRESS_H_INCLUDED

#include "IIPAddress.h"

#include <netinet/in.h>

#include <cstdint>
#include <string>

class IPv6Address : public IIPAddress {
 public:
  // IPv6 text only, no name lookup; bad text is reported and gives "::".
  explicit IPv6Address(const std::string& addressString = "::", uint16_t port = 0);
  explicit IPv6Address(const sockaddr_in6& addr);

  IP_VERSION getIPVersion() const override;
  std::string getAddressAsString() const override;
  uint16_t getPort() const override;
  void setPort(uint16_t port) override;
  IIPAddress* createNewCopy() const override;

  sockaddr_in6& getInternalRepresentation();
  const sockaddr_in6& getInternalRepresentation() const;
  void setInternalRepresentation(const sockaddr_in6& addr);

  // An ordering for map keys: address bytes, then the stored port; flow and scope ignored.
  bool operator<(const IPv6Address& other) const;

 private:
  sockaddr_in6 addr;
};

#endif
