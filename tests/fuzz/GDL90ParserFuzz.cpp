// libFuzzer target for the GDL90 parser: the input is a byte stream as a receiver sends it.
// Every completed frame becomes a message and is dumped; besides memory errors it checks that
// frames stay inside the buffer and that every message is one of the known kinds. The same
// bytes are also decoded directly as one message of exactly their length. Run it with
// -close_fd_mask=3 (the parser writes diagnostics).
// Libraries: sensors
// Seeds: tests/fixtures/gdl90/frames
#include "gdl90/GDL90Parser.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  GDL90Parser parser;
  for (size_t i = 0; i < size; ++i) {
    if (!parser.parse(data[i])) continue;
    if (parser.getRawDataSize() < 5 || parser.getRawDataSize() > GDL90Parser::BUFFER_SIZE)
      std::abort();
    const auto message = parser.createParsedMessage();
    if (message->getType() < IGDL90Message::HEARTBEAT ||
        message->getType() > IGDL90Message::UNKNOWN)
      std::abort();
    message->printText();
  }
  // The message in a block of exactly its size, so a read past it is caught.
  std::unique_ptr<uint8_t[]> exact(new uint8_t[size ? size : 1]);
  if (size) std::memcpy(exact.get(), data, size);
  createGDL90Message(size ? exact.get() : nullptr, size)->printText();
  return 0;
}
