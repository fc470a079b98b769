/*
 * Answers every call at once without using its arguments: connecting fails, and transfers and the
 * waiting count are 0.
 */
#include "RFCommSocket.h"

bool RFCommSocket::connectSocket(const std::string& /*address*/) {
  return false;
}

int RFCommSocket::send(const char* /*bytes*/, int /*n*/) {
  return 0;
}

int RFCommSocket::recv(char* /*bytes*/, int /*n*/) {
  return 0;
}

int RFCommSocket::getAvailableBytes() {
  return 0;
}

void RFCommSocket::closeSocket() {}
