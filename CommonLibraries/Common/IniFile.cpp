/*
 * Keeps settings as a map from sections to key maps and converts it to and from escaped text.
 * Reading pushes the bytes one at a time through an IniParser; each finished entry is unescaped
 * and stored with set, so a later duplicate key wins. Writing goes through toString, which escapes
 * names and values and serves both save and print.
 */
#include "IniFile.h"

#include "FileUtils.h"
#include "IniIterator.h"
#include "IniParser.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The bytes the writer escapes, and the letter written after the backslash for each.
constexpr int escapeSize = 10;
// The two tables are parallel: an index in one belongs to the same index in the other, so they
// must be changed together.
const char characters[escapeSize] = {'\n', '\\', '#', ';', ' ', '\t', '[', ']', '=', '\r'};
const char escapes[escapeSize] = {'n', '\\', '#', ';', ' ', 't', '0', '1', '2', 'r'};

void feedParser(IniFile& ini, IniParser& parser, char c) {
  // doStep returns true only at the line feed that ends a value. The parser keeps its texts raw,
  // so the escapes are resolved here, after the separators have been recognised.
  if (parser.doStep(c)) {
    ini.set(unescapeIniStrings(parser.curSection), unescapeIniStrings(parser.curKey),
            unescapeIniStrings(parser.curValue));
  }
}

}  // namespace

int findChar(const char* chars, int size, char toFind) {
  for (int i = 0; i < size; ++i) {
    if (chars[i] == toFind) return i;
  }
  return size;
}

std::string escapeIniStrings(const std::string& s) {
  size_t special = 0;
  for (char c : s) {
    if (findChar(characters, escapeSize, c) < escapeSize) ++special;
  }
  if (special == 0) return s;
  std::string out;
  // Each special byte grows by one, so this is the exact final size: "a=b" has 3 bytes and becomes
  // "a\2b" with 4.
  out.reserve(s.size() + special);
  for (char c : s) {
    const int i = findChar(characters, escapeSize, c);
    if (i < escapeSize) {
      out.push_back('\\');
      out.push_back(escapes[i]);
    } else {
      out.push_back(c);
    }
  }
  return out;
}

std::string unescapeIniStrings(const std::string& s) {
  if (s.find('\\') == std::string::npos) return s;
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\') {
      out.push_back(s[i]);
      continue;
    }
    if (i + 1 >= s.size()) return s;
    // For the pair "\0" the letter '0' is found at index 6, which gives back '['.
    const int e = findChar(escapes, escapeSize, s[i + 1]);
    if (e >= escapeSize) return s;
    out.push_back(characters[e]);
    // Skips the letter too, so the second half of an escaped backslash does not start another
    // escape.
    ++i;
  }
  return out;
}

IniFile::IniFile(const std::string& file) {
  std::string bytes;
  if (!readWholeFileCapped(file, bytes, kMaxFileBytes)) return;
  IniParser parser;
  for (char c : bytes) feedParser(*this, parser, c);
  // Completes a last line that has no line feed, whose value would otherwise be lost. After a
  // finished line it is just a blank.
  feedParser(*this, parser, '\n');
}

void IniFile::setFromString(const char* str) {
  IniParser parser;
  if (str) {
    for (const char* p = str; *p; ++p) feedParser(*this, parser, *p);
  }
  feedParser(*this, parser, '\n');
}

void IniFile::setFromString(const std::string& str) {
  setFromString(str.c_str());
}

std::string IniFile::toString() const {
  std::string out;
  for (const auto& section : data) {
    // The empty name sorts first, so its keys can go without a header; behind another section's
    // header they would be read back as part of that section.
    if (!section.first.empty()) {
      out += '[';
      out += escapeIniStrings(section.first);
      out += "]\n";
    }
    for (const auto& entry : section.second) {
      out += escapeIniStrings(entry.first);
      out += " = ";
      out += escapeIniStrings(entry.second);
      out += '\n';
    }
    out += '\n';
  }
  return out;
}

bool IniFile::save(const std::string& file, int mode) const {
  return saveFileAtomically(file, toString(), mode);
}

void IniFile::print() const {
  const std::string text = toString();
  // Written by length, so a zero byte inside a value does not cut the output short.
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

std::string IniFile::get(const std::string& section, const std::string& key,
                         const std::string& defaultValue) const {
  const auto s = data.find(section);
  if (s == data.end()) return defaultValue;
  const auto k = s->second.find(key);
  if (k == s->second.end()) return defaultValue;
  return k->second;
}

const std::string& IniFile::get(const std::string& section, const std::string& key) const {
  static const std::string empty;
  const auto s = data.find(section);
  if (s == data.end()) return empty;
  const auto k = s->second.find(key);
  if (k == s->second.end()) return empty;
  return k->second;
}

void IniFile::set(const std::string& section, const std::string& key, const std::string& value) {
  data[section][key] = value;
}

void IniFile::removeSection(const std::string& section) {
  data.erase(section);
}

void IniFile::removeValue(const std::string& section, const std::string& key) {
  data[section].erase(key);
}

bool IniFile::isSectionAvailable(const std::string& section) const {
  return data.find(section) != data.end();
}

bool IniFile::isAvailable(const std::string& section, const std::string& key) const {
  const auto s = data.find(section);
  return s != data.end() && s->second.find(key) != s->second.end();
}

void IniFile::moveSection(const std::string& start, const std::string& end) {
  if (start == end) {
    // Moving a section onto itself would otherwise delete it.
    data[start];
    return;
  }
  // A missing start is created empty here, so end then becomes an empty section.
  KeyMap keys = std::move(data[start]);
  data[end] = std::move(keys);
  data.erase(start);
}

const IniFile::KeyMap& IniFile::getSection(const std::string& section) const {
  static const KeyMap empty;
  const auto s = data.find(section);
  return s == data.end() ? empty : s->second;
}

void IniFile::setSection(const std::string& section, const KeyMap& keys) {
  data[section] = keys;
}

IniIterator* IniFile::createNewIterator() const {
  // The iterator points into this object's map and must not outlive it.
  return new IniIterator(&data);
}
