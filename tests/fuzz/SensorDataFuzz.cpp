// libFuzzer target for the sensor record payloads, as ".dat" logs, "SDat" datagrams and
// sensor-box frames carry them. Input: one byte choosing the record kind (modulo 21), then the
// payload. Besides memory errors it checks that a refused payload leaves the record as it was,
// and that whatever a record made of a payload serializes to bytes that read back as the same
// bytes. Run it with -close_fd_mask=1.
// Libraries: sensors
// Seeds: tests/fixtures/sensordata
#include "records/factories/SensorDataFactories.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

std::vector<uint8_t> payloadOf(ISensorData& record) {
  int length = 0;
  const uint8_t* bytes = record.serialize(&length);
  if (length < 0) std::abort();
  return std::vector<uint8_t>(bytes, bytes + length);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > (1u << 20)) return 0;
  const int type = data[0] % ISensorData::TYPE_COUNT;
  const auto factory = createSensorDataFactory(type);
  // The payload in a block of exactly its size, so a read past it is caught.
  const size_t length = size - 1;
  std::unique_ptr<uint8_t[]> payload(new uint8_t[length ? length : 1]);
  if (length) std::memcpy(payload.get(), data + 1, length);

  auto record = factory->Create();
  const auto before = payloadOf(*record);
  if (!record->deserialize(payload.get(), int(length))) {
    if (payloadOf(*record) != before) std::abort();
    return 0;
  }
  if (record->getType() != type) std::abort();
  record->printText();
  const auto once = payloadOf(*record);
  auto again = factory->Create();
  if (!again->deserialize(once.data(), int(once.size()))) std::abort();
  if (payloadOf(*again) != once) std::abort();
  return 0;
}
