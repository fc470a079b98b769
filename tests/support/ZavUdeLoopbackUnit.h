#ifndef ZAVUDELOOPBACKUNIT_H_INCLUDED
#define ZAVUDELOOPBACKUNIT_H_INCLUDED

// A Zavude autopilot unit on loopback for tests: it listens on a TCP port (a free one, or the
// unit's own 9876), takes the link's connection, sends it NMEA fixes and vendor sentences and
// reads what the link sends back (guidance and altitude sentences).
// Header only: it uses the sentence checksum of the sensors library.

#include "SocketLayer.h"
#include "serial/NMEA_Parser.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

class ZavUdeLoopbackUnit {
 public:
  static constexpr int UNIT_PORT = 9876;

  // Listens on the port (0: a free one); listening() tells whether that worked.
  explicit ZavUdeLoopbackUnit(int port = 0) : listener(CreateIpv4TCPSocket()) {
    if (!listener) return;
    if (port != 0) SetSocketAddressReusable(listener.get());
    ok = BindSocket(listener.get(), port) == 0 && ListenSocket(listener.get(), 4) == 0;
  }

  bool listening() const { return ok; }
  int port() const { return GetSocketPort(listener.get()); }

  // Waits up to timeoutMs for the link to connect, replacing an earlier connection.
  bool accept(int timeoutMs) {
    peer.reset(AcceptSocket(listener.get(), timeoutMs));
    peerClosed = false;
    return peer != nullptr;
  }
  bool connected() const { return peer != nullptr; }
  void disconnect() { peer.reset(); }

  bool send(const std::string& text) {
    return peer && SendData(peer.get(), text.data(), int(text.size())) == int(text.size());
  }
  // What has arrived from the link by now, without waiting. A closed link reads as empty and
  // sets closed().
  std::string reads() {
    std::string got;
    if (!peer) return got;
    char buf[512];
    SetSocketBlocking(peer.get(), false);
    int n;
    while ((n = RecvData(peer.get(), buf, sizeof(buf), false)) > 0) got.append(buf, size_t(n));
    if (n == 0) peerClosed = true;
    SetSocketBlocking(peer.get(), true);
    return got;
  }
  bool closed() const { return peerClosed; }

  // "$<body>*<checksum>" with the line end.
  static std::string sentence(const std::string& body) {
    char checksum[4];
    std::snprintf(checksum, sizeof checksum, "%02X", calculateNMEAChecksum(body));
    return "$" + body + "*" + checksum + "\r\n";
  }

  // A fix: 3D, 8 satellites, PDOP 1.8, altitude 500 m, at the position (degrees, south and
  // west negative), with the ground speed (knots) and track (degrees).
  static std::string fixSentences(double latitude, double longitude, double track = 90.0,
                                  double groundSpeed = 100.0) {
    const std::string lat = angle(latitude, 2, 'N', 'S'), lon = angle(longitude, 3, 'E', 'W');
    char rmc[160], gga[160];
    std::snprintf(rmc, sizeof rmc, "GPRMC,120000.00,A,%s,%s,%.1f,%.1f,010124,,,A", lat.c_str(),
                  lon.c_str(), groundSpeed, track);
    std::snprintf(gga, sizeof gga, "GPGGA,120000.00,%s,%s,1,08,1.1,500.0,M,47.0,M,,", lat.c_str(),
                  lon.c_str());
    return sentence("GPGSA,A,3,01,02,03,04,05,06,07,08,,,,,1.8,1.1,1.5") + sentence(rmc) +
           sentence(gga);
  }

  // The vendor attitude sentence: level, at the heading (degrees), 1000 ft, 95 kt, 1013 hPa.
  static std::string vendorSentence(double heading) {
    char body[96];
    std::snprintf(body, sizeof body, "PFBX,0,0,%.1f,0,1000,0,1013,95,0", heading);
    return sentence(body);
  }

 private:
  struct SocketDeleter {
    void operator()(ASocket* s) const { CloseSocket(s); }
  };
  using Socket = std::unique_ptr<ASocket, SocketDeleter>;

  // "ddmm.mmmm,N" with `digits` degree digits.
  static std::string angle(double value, int digits, char positive, char negative) {
    const double a = std::fabs(value);
    const int degrees = int(a);
    char text[32];
    std::snprintf(text, sizeof text, "%0*d%07.4f,%c", digits, degrees, (a - degrees) * 60.0,
                  value < 0 ? negative : positive);
    return text;
  }

  Socket listener;
  Socket peer;
  bool ok = false;
  bool peerClosed = false;
};

#endif
