#ifndef UNICODECFGPARSER_H_INCLUDED
#define UNICODECFGPARSER_H_INCLUDED

#include <cstdint>
#include <string>
#include <vector>

namespace irr {
namespace io {
class IFileSystem;
}
}  // namespace irr

// Reads the record syntax of phrase files, "languages.cfg", label files and field tables:
// records ended by ';' whose fields are separated by ','. A backslash takes the next
// character literally ("\n" is a line feed); line breaks outside an escape carry no
// meaning; spaces and tabs at the start of a field are skipped.
class UnicodeCfgParser {
 public:
  using Record = std::vector<std::wstring>;

  // Every record gets exactly this many fields, empty where none was given.
  explicit UnicodeCfgParser(uint32_t tokenAmountPerExpression);

  // Replaces the records by those of str. Fields beyond the record's size are dropped
  // with a line on the error output.
  void parse(const std::wstring& str);

  // Reads the UTF-8 file through the engine's file system, so files inside mounted
  // archives are found too. False, with the records unchanged, when the file cannot be
  // opened or read.
  bool parseFromUTF8File(irr::io::IFileSystem* fsys, const std::string& fileName);

  const std::vector<Record>& getResult() const;

  // Larger files are refused: the formats read here are a few kilobytes.
  static constexpr long MAX_FILE_SIZE = 16L * 1024 * 1024;

 private:
  uint32_t tokenAmountPerExpression;
  std::vector<Record> lines;
};

#endif
