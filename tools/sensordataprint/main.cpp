// Prints a sensor record payload as the record's text.
//   sensordataprint TYPE FILE   the file holds one payload of record kind TYPE (0 .. 20)
//   sensordataprint FILE        the first byte is the kind, the payload follows (the form of
//                               the fuzz seeds in tests/fixtures/sensordata)
// Exit status 1 when the file cannot be read or the record refuses the payload.
#include "RegularFile.h"
#include "records/factories/SensorDataFactories.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

bool readFile(const char* path, std::vector<uint8_t>& bytes) {
  std::ifstream in;
  if (!openRegularFile(in, path)) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: %s [TYPE] FILE\n", argv[0]);
    return 2;
  }
  std::vector<uint8_t> bytes;
  if (!readFile(argv[argc - 1], bytes)) {
    std::fprintf(stderr, "cannot read %s\n", argv[argc - 1]);
    return 1;
  }
  size_t start = 0;
  long type = 0;
  if (argc == 3) {
    char* end = nullptr;
    type = std::strtol(argv[1], &end, 10);
    if (*end != 0) type = -1;
  } else if (!bytes.empty()) {
    type = bytes[0];
    start = 1;
  } else {
    type = -1;
  }
  auto factory = createSensorDataFactory(int(type));
  if (!factory) {
    std::fprintf(stderr, "no record kind %ld (0 .. %d)\n", type, ISensorData::TYPE_COUNT - 1);
    return 1;
  }
  if (bytes.size() - start > size_t(INT_MAX)) {
    std::fprintf(stderr, "payload too long\n");
    return 1;
  }
  auto record = factory->Create();
  const int length = int(bytes.size() - start);
  std::printf("%s (type %ld), %d bytes\n", factory->getName().c_str(), type, length);
  if (!record->deserialize(bytes.data() + start, length)) {
    std::fprintf(stderr, "payload refused\n");
    return 1;
  }
  record->print();
  return 0;
}
