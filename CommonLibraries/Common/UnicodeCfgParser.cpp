#include "UnicodeCfgParser.h"

#include "StringUtils.h"

#include <irrlicht.h>

#include <iostream>

UnicodeCfgParser::UnicodeCfgParser(uint32_t tokenAmountPerExpression)
    : tokenAmountPerExpression(tokenAmountPerExpression) {}

void UnicodeCfgParser::parse(const std::wstring& str) {
  lines.clear();
  if (str.empty()) return;

  lines.emplace_back(tokenAmountPerExpression);
  uint32_t index = 0;
  std::wstring field;
  bool escaped = false;
  bool fieldStart = true;  // the field has not yet received a character

  for (const wchar_t c : str) {
    if (escaped) {
      field.push_back(c == L'n' ? L'\n' : c);
      escaped = false;
      fieldStart = false;
    } else if (c == L'\\') {
      escaped = true;
    } else if (c == L',' || c == L';') {
      Record& record = lines.back();
      if (index < tokenAmountPerExpression) {
        record[index] = field;
      } else {
        std::string joined;
        for (uint32_t i = 0; i < tokenAmountPerExpression; ++i) {
          if (i > 0) joined += ",";
          joined += convertWStringToUtf8String(record[i]);
        }
        std::cerr << "Parser Error: Too many tokens in line: " << joined << std::endl;
      }
      field.clear();
      fieldStart = true;
      if (c == L',') {
        // Saturates instead of wrapping, so a long run of ',' keeps being refused.
        if (index < UINT32_MAX) ++index;
      } else {
        lines.emplace_back(tokenAmountPerExpression);
        index = 0;
      }
    } else if (c == L'\n' || c == L'\r') {
      // Line structure carries no meaning.
    } else if (fieldStart && (c == L' ' || c == L'\t')) {
      // Indentation before a field.
    } else {
      field.push_back(c);
      fieldStart = false;
    }
  }

  // The record opened after the last ';' (or one that never ended a field) is no record.
  const Record& last = lines.back();
  if (index == 0 && (last.empty() || last[0].empty())) {
    lines.pop_back();
  }
}

bool UnicodeCfgParser::parseFromUTF8File(irr::io::IFileSystem* fsys, const std::string& fileName) {
  if (fsys == nullptr) return false;
  irr::io::IReadFile* file = fsys->createAndOpenFile(irr::io::path(fileName.c_str()));
  if (file == nullptr) return false;

  const long size = file->getSize();
  if (size < 0 || size > MAX_FILE_SIZE) {
    std::cerr << "Parser Error: File too large: " << fileName << std::endl;
    file->drop();
    return false;
  }
  std::string bytes(size_t(size), '\0');
  const irr::s32 read = size > 0 ? file->read(&bytes[0], irr::u32(size)) : 0;
  file->drop();
  if (read != irr::s32(size)) return false;  // a file cut short is not parsed in part

  parse(convertUtf8ToWString(bytes));
  return true;
}

const std::vector<UnicodeCfgParser::Record>& UnicodeCfgParser::getResult() const {
  return lines;
}
