// Throughput of the GDL90 decoding over a receiver's stream: the shared frame vectors and every
// dump978 uplink as a 0x07 message (mostly uplinks by bytes, as from a UAT receiver), decoded as
// the receiver does (every byte through the parser, a message made per frame), the framing alone,
// and the walk of every uplink with its APDU headers and DLAC texts.
#include "gdl90/GDL90Parser.h"
#include "GDL90TestSupport.h"
#include "gdl90/UATUplinkDecoding.h"

#include <benchmark/benchmark.h>

namespace {

// Measures how fast a GDL90 byte stream is split into frames and turned into messages, and how
// fast uplink payloads are walked. receiverStream() builds the input, stream() keeps it for the
// process, and the first two benchmarks replay it byte by byte. BM_GDL90Framing leaves out
// createParsedMessage(), so the gap between the two is the cost of making the messages. The walk
// skips GDL90 and reads the uplinks directly.
std::vector<uint8_t> receiverStream() {
  std::vector<uint8_t> stream;
  for (const auto& v : readGDL90Vectors())
    stream.insert(stream.end(), v.frame.begin(), v.frame.end());
  for (const auto& uplink : readUplinkFrames(uatDataFolder() + "/dump978-sample-data.txt.gz")) {
    // A 0x07 message is four bytes ahead of the uplink: the id, then the 24-bit tor, low byte
    // first (0x098968).
    std::vector<uint8_t> message{0x07, 0x68, 0x89, 0x09};
    message.insert(message.end(), uplink.begin(), uplink.end());
    const auto frame = gdl90Frame(message);
    stream.insert(stream.end(), frame.begin(), frame.end());
  }
  return stream;
}

const std::vector<uint8_t>& stream() {
  // Built on the first call, which both users make before their timed loop, so file reading and
  // framing stay out of the measurement.
  static const std::vector<uint8_t> bytes = receiverStream();
  return bytes;
}

void BM_GDL90StreamToMessages(benchmark::State& state) {
  const auto& bytes = stream();
  if (bytes.size() < 1000) {
    state.SkipWithError("no shared GDL90/UAT test data");
    return;
  }
  GDL90Parser parser;
  size_t messages = 0;
  for (auto _ : state) {
    for (uint8_t b : bytes) {
      if (!parser.parse(b)) continue;
      auto message = parser.createParsedMessage();
      benchmark::DoNotOptimize(message.get());
      ++messages;
    }
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
  state.counters["messages"] = benchmark::Counter(double(messages), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GDL90StreamToMessages)->Unit(benchmark::kMicrosecond);

void BM_GDL90Framing(benchmark::State& state) {
  const auto& bytes = stream();
  if (bytes.size() < 1000) {
    state.SkipWithError("no shared GDL90/UAT test data");
    return;
  }
  GDL90Parser parser;
  for (auto _ : state) {
    unsigned frames = 0;
    // parse() returns true on the byte that completes a frame, so the sum is the frame count.
    for (uint8_t b : bytes) frames += parser.parse(b);
    benchmark::DoNotOptimize(frames);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_GDL90Framing)->Unit(benchmark::kMicrosecond);

void BM_UATUplinkWalk(benchmark::State& state) {
  std::vector<UATUplinkPackage> packages;
  for (auto& bytes : readUplinkFrames(uatDataFolder() + "/dump978-sample-data.txt.gz"))
    packages.push_back({std::move(bytes)});
  if (packages.empty()) {
    state.SkipWithError("no dump978 capture");
    return;
  }
  for (auto _ : state) {
    size_t text = 0;
    for (const auto& package : packages) {
      const auto header = readUATUplinkHeader(&package);
      benchmark::DoNotOptimize(header.slotId);
      // A next offset of 0 ends the walk. The continue below still runs this step, so a skipped
      // frame does not stop it.
      for (unsigned offset = UAT_FIRST_IFRAME_OFFSET; offset != 0 && offset < package.length();
           offset = getNextUATIFrameOffset(offset, &package)) {
        UATFISBHeader apdu;
        if (getUATIFrameType(offset, &package) != 0 || !readUATFISBHeader(apdu, offset, &package))
          continue;
        if (getFISBProductFormat(apdu.product_id) == FISB_TEXT_DLAC)
          text += decodeDlac(apdu.payload, apdu.length, dlacAlphabetClean).size();
      }
    }
    benchmark::DoNotOptimize(text);
  }
  // Counts 432 payload bytes per uplink, without the GDL90 header or framing.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(packages.size()) * 432);
}
BENCHMARK(BM_UATUplinkWalk)->Unit(benchmark::kMicrosecond);

}  // namespace
