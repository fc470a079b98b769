// Decodes a capture and prints the messages as the program's receivers see them.
//   capturedecode [--weather] [--gdl90 | --dump978 | --uplink | --nmea | --text] [FILE]
// Without FILE (or with "-") the bytes come from standard input, decoded as they arrive, so a
// live stream can be piped in. A gzip-compressed FILE is read as its content.
//   --gdl90    a GDL90 byte stream (UDP payloads or serial bytes): one dump per message; UAT
//              uplink messages (0x07) with their decoded uplink
//   --dump978  dump978 text lines: each uplink ("+" and hex) decoded as a receiver passes it on
//   --uplink   one raw uplink payload
//   --nmea     NMEA 0183 sentences, as a serial GNSS receiver takes them (any talker, fix held
//              for 5 s): the fix record after every accepted GGA, GSA or RMC; other sentences
//              are only counted
//   --text     METAR and TAF texts, one report per line; indented lines and lines that begin
//              with a change group (FM..., BECMG, TEMPO, PROB..) continue a report
//   --weather  instead of the dumps, the METAR and TAF texts of the uplinks' FIS-B text
//              products (or of the text lines) as the weather cache files them: each report's
//              kind and station, its lines and under each line its decoded sentences
// Without a format option it is taken from the first character after blanks and "#" comment
// lines: "$" or "!" NMEA, "+" or "-" dump978, with --weather a letter text, anything else GDL90.
// Parser diagnostics (bad checksums) go to the error stream. At the end a line counts the
// messages by kind. Exit status 1 when the input cannot be read, 2 on a wrong command line.
#include "gdl90/GDL90Messages.h"
#include "gdl90/GDL90Parser.h"
#include "serial/NMEA_Parser.h"
#include "gdl90/UATUplinkDecoding.h"
#include "ReportText.h"

#include <zlib.h>

#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace {

enum class Format { Detect, GDL90, Dump978, Uplink, NMEA, Text };

void out(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
}

std::vector<uint8_t> bytesOfHex(const std::string& hex) {
  std::vector<uint8_t> bytes;
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    const int hi = digit(hex[i]), lo = digit(hex[i + 1]);
    if (hi < 0 || lo < 0) break;
    bytes.push_back(uint8_t(hi << 4 | lo));
  }
  return bytes;
}

// Counts the sentences the NMEA parser hands on, by name.
class SentenceCounter : public IAdditionalParser {
 public:
  explicit SentenceCounter(std::map<std::string, unsigned>& counts) : counts_(counts) {}
  bool parse(const std::vector<std::string>& fields, bool checksumOk) override {
    // The parser also hands on the empty text between a line end and the next "$".
    if (fields.empty() || fields[0].empty()) return false;
    const std::string name = fields[0].substr(0, 10);
    ++counts_["other sentences " + name + (checksumOk ? "" : " (bad checksum)")];
    return false;
  }
  bool hasNewData() override { return false; }

 private:
  std::map<std::string, unsigned>& counts_;
};

class Decoder {
 public:
  Decoder(Format format, bool weather) : format_(format), weather_(weather) {
    nmea_.setAdditionalParser(&sentences_);
  }

  void feed(const uint8_t* bytes, size_t n) {
    if (format_ == Format::Detect) {
      undecided_.insert(undecided_.end(), bytes, bytes + n);
      format_ = detect(undecided_, weather_);
      if (format_ == Format::Detect) return;
      const std::vector<uint8_t> held = std::move(undecided_);
      bytes = held.data();
      n = held.size();
      feedDecided(bytes, n);
      return;
    }
    feedDecided(bytes, n);
  }

  void finish() {
    if (format_ == Format::Detect) {
      // Only blanks and comments: nothing to decode.
      format_ = Format::GDL90;
    }
    if (format_ == Format::Dump978 && !line_.empty()) dump978Line(line_);
    if (format_ == Format::Text) {
      if (!line_.empty()) textLine(line_);
      flushReport();
    }
    if (format_ == Format::Uplink) {
      printUplink(UATUplinkPackage{uplink_});
    }
    std::string summary;
    for (const auto& [kind, count] : counts_)
      summary += (summary.empty() ? "" : ", ") + std::to_string(count) + " " + kind;
    out("-- " + (summary.empty() ? std::string("nothing decoded") : summary) + "\n");
  }

 private:
  // The format by the first character after blanks and comment lines; Detect while the bytes
  // so far hold none (a comment of more than 64 kB is no comment: GDL90).
  static Format detect(const std::vector<uint8_t>& bytes, bool weather) {
    bool comment = false, lineStart = true;
    for (uint8_t b : bytes) {
      if (comment) {
        comment = b != '\n';
        lineStart = !comment;
        continue;
      }
      if (lineStart && b == '#') {
        comment = true;
        continue;
      }
      if (b == ' ' || b == '\t' || b == '\r' || b == '\n') {
        lineStart = b == '\n';
        continue;
      }
      if (b == '$' || b == '!') return Format::NMEA;
      if (weather && ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'))) return Format::Text;
      return (b == '+' || b == '-') ? Format::Dump978 : Format::GDL90;
    }
    return bytes.size() > 65536 ? Format::GDL90 : Format::Detect;
  }

  void feedDecided(const uint8_t* bytes, size_t n) {
    switch (format_) {
      case Format::GDL90:
        feedGDL90(bytes, n);
        break;
      case Format::Dump978:
      case Format::Text:
        feedLines(bytes, n);
        break;
      case Format::NMEA:
        feedNMEA(bytes, n);
        break;
      default:
        uplink_.insert(uplink_.end(), bytes, bytes + n);
        break;
    }
  }

  void feedNMEA(const uint8_t* bytes, size_t n) {
    for (size_t i = 0; i < n; ++i) {
      if (!nmea_.doStep(char(bytes[i]))) continue;
      ++counts_["GPS fixes"];
      out(nmea_.getGPSData().printText());
    }
    std::fflush(stdout);
  }

  void feedGDL90(const uint8_t* bytes, size_t n) {
    for (size_t i = 0; i < n; ++i) {
      if (!parser_.parse(bytes[i])) continue;
      const auto message = parser_.createParsedMessage();
      const auto type = message->getType();
      ++counts_[type == IGDL90Message::UNKNOWN ? "UNKNOWN" : IGDL90Message::type2Name[type]];
      if (weather_) {
        if (type == IGDL90Message::UAT_UPLINK)
          printWeather(static_cast<const UATUplinkGDL90Message&>(*message).payload);
        continue;
      }
      out(message->printText());
    }
    std::fflush(stdout);
  }

  void feedLines(const uint8_t* bytes, size_t n) {
    for (size_t i = 0; i < n; ++i) {
      if (bytes[i] != '\n') {
        // A dump978 line is under 1000 characters; anything longer is not one.
        if (line_.size() < 4096) line_ += char(bytes[i]);
        continue;
      }
      if (format_ == Format::Text) {
        textLine(line_);
      } else {
        dump978Line(line_);
      }
      line_.clear();
    }
    std::fflush(stdout);
  }

  void dump978Line(const std::string& line) {
    if (line.empty()) return;
    if (line[0] == '-') {
      ++counts_["ADS-B downlinks (not decoded)"];
      return;
    }
    if (line[0] != '+') {
      ++counts_["other lines"];
      return;
    }
    const auto bytes = bytesOfHex(line.substr(1, line.find(';') - 1));
    if (bytes.size() != UATUplinkGDL90Message::PAYLOAD_LENGTH) {
      ++counts_["uplinks of a wrong length"];
      return;
    }
    printUplink(UATUplinkPackage{bytes});
  }

  void printUplink(const UATUplinkPackage& package) {
    ++counts_["UAT_UPLINK"];
    if (weather_) {
      printWeather(package);
      return;
    }
    out(std::string("UAT uplink, ") + std::to_string(package.length()) + " bytes:\n" +
        uatUplinkDumpText(package));
  }

  // The DLAC text products of an uplink, walked as the weather cache walks them.
  void printWeather(const UATUplinkPackage& package) {
    for (unsigned offset = UAT_FIRST_IFRAME_OFFSET; offset != 0 && offset < package.length();
         offset = getNextUATIFrameOffset(offset, &package)) {
      if (getUATIFrameLength(offset, &package) == 0) break;
      UATFISBHeader header;
      if (getUATIFrameType(offset, &package) != 0 || !readUATFISBHeader(header, offset, &package))
        continue;
      if (getFISBProductFormat(header.product_id) != FISB_TEXT_DLAC) continue;
      printReport(decodeDlac(header.payload, header.length, dlacAlphabetClean));
    }
  }

  // A line that begins with a report kind starts a report; an indented line or a change
  // group continues it; any other line ends it and is none.
  void textLine(const std::string& line) {
    const std::vector<std::string> tokens = splitReportTokens(line);
    if (tokens.empty()) return;
    const std::string& first = tokens[0];
    const bool continues = line[0] == ' ' || line[0] == '\t' || indicatesNewLine(first) ||
                           first.compare(0, 4, "PROB") == 0;
    if (first == "METAR" || first == "SPECI" || first == "TAF" || first == "TAF.AMD") {
      flushReport();
      report_ = line;
    } else if (continues && !report_.empty()) {
      report_ += "\n" + line;
    } else {
      flushReport();
      ++counts_["other lines"];
    }
  }

  void flushReport() {
    if (!report_.empty()) printReport(report_);
    report_.clear();
  }

  void printReport(const std::string& text) {
    const ReportText parsed = parseReportText(text);
    if (!parsed.report) {
      ++counts_["other texts"];
      return;
    }
    const bool metar = parsed.report->getType() == IChartElementReport::METAR;
    ++counts_[metar ? "METARs" : "TAFs"];
    out(std::string(metar ? "METAR " : "TAF ") + parsed.station + "\n");
    for (const auto& line : parsed.report->decode()) {
      out("  " + line.text + "\n");
      size_t start = 0;
      for (size_t end; (end = line.sentences.find('\n', start)) != std::string::npos; start = end + 1)
        out("    " + line.sentences.substr(start, end - start) + "\n");
    }
  }

  Format format_;
  const bool weather_;
  std::string report_;
  std::vector<uint8_t> undecided_;
  GDL90Parser parser_;
  NMEA_Parser nmea_{NMEA_Parser::ANY_TALKER, 5000};
  std::string line_;
  std::vector<uint8_t> uplink_;
  std::map<std::string, unsigned> counts_;
  SentenceCounter sentences_{counts_};
};

}  // namespace

int main(int argc, char** argv) {
  Format format = Format::Detect;
  bool weather = false;
  const char* path = nullptr;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--gdl90")
      format = Format::GDL90;
    else if (arg == "--dump978")
      format = Format::Dump978;
    else if (arg == "--uplink")
      format = Format::Uplink;
    else if (arg == "--nmea")
      format = Format::NMEA;
    else if (arg == "--text")
      format = Format::Text;
    else if (arg == "--weather")
      weather = true;
    else if (!path && (arg == "-" || arg[0] != '-'))
      path = argv[i];
    else {
      std::fprintf(stderr,
                   "usage: %s [--weather] [--gdl90 | --dump978 | --uplink | --nmea | --text] [FILE]\n",
                   argv[0]);
      return 2;
    }
  }
  // Plain report texts only make sense decoded as weather.
  if (format == Format::Text) weather = true;
  Decoder decoder(format, weather);
  uint8_t buffer[4096];
  const bool fromStdin = !path || std::strcmp(path, "-") == 0;
  if (fromStdin) {
    // Whatever has arrived is decoded at once.
    ssize_t n;
    while ((n = read(STDIN_FILENO, buffer, sizeof(buffer))) != 0) {
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        std::perror("standard input");
        decoder.finish();
        return 1;
      }
      decoder.feed(buffer, size_t(n));
    }
    decoder.finish();
    return 0;
  }
  gzFile in = gzopen(path, "rb");
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", path);
    return 1;
  }
  int n;
  while ((n = gzread(in, buffer, sizeof(buffer))) > 0) decoder.feed(buffer, size_t(n));
  const bool failed = n < 0;
  gzclose(in);
  decoder.finish();
  if (failed) {
    std::fprintf(stderr, "read error in %s\n", path);
    return 1;
  }
  return 0;
}
