/*
 * Parses XML byte by byte with a state machine and reports tags to a callback without building a
 * whole tree. The stack holds just the open tags, each with its name, attributes and text;
 * OnOpenTag runs once the attributes are complete, OnCloseTag just before the tag is popped and
 * freed. Depth and held bytes are capped: crossing a cap sets overLimit, after which parse only
 * counts lines. parseFile feeds in one file and ends it with OnFinishFile, leaving OnFinishAll to
 * the caller.
 */
#include "XMLParser.h"

#include "RegularFile.h"

#include <cstdio>
#include <fstream>

XMLTag::XMLTag(XMLTag* parent) : parent(parent) {}

std::string XMLTag::getInheritance() const {
  std::string chain = name;
  for (const XMLTag* t = parent; t; t = t->parent) chain += "->" + t->name;
  return chain;
}

void XMLTag::printInheritance() const {
  std::printf("%s\n", getInheritance().c_str());
}

void IParsingCallback::OnFinishFile(XMLParser*) {}
void IParsingCallback::OnFinishAll(XMLParser*) {}
IParsingCallback::~IParsingCallback() {}

bool IIntermediateCharacterFilter::useIntermediateChar(char c) {
  return c != '\n' && c != '\r';
}
IIntermediateCharacterFilter::~IIntermediateCharacterFilter() {}

bool isWhitespace(char c) {
  return c == ' ' || c == '\t' || c == '\n';
}

XMLParser::XMLParser(IParsingCallback* cbk, std::size_t maxDepth, std::size_t maxHeldBytes)
    : cbk(cbk),
      charFilter(std::make_unique<IIntermediateCharacterFilter>()),
      maxDepth(maxDepth),
      maxHeldBytes(maxHeldBytes) {}

XMLParser::~XMLParser() {
  reportSuppressed();
}

void XMLParser::setIntermediateCharacterFilter(
    std::unique_ptr<IIntermediateCharacterFilter> filter) {
  // A null filter is ignored, because parse uses charFilter without a check.
  if (filter) charFilter = std::move(filter);
}

XMLTag* XMLParser::getCurrentDOM() const {
  return stack.empty() ? nullptr : stack.back().get();
}

void XMLParser::OnFinishFile() {
  reportSuppressed();
  if (cbk) cbk->OnFinishFile(this);
}

void XMLParser::OnFinishAll() {
  if (cbk) cbk->OnFinishAll(this);
}

bool XMLParser::mayWarn(int lines) {
  if (warningLines + lines > kMaxWarningLines) {
    suppressedLines += lines;
    return false;
  }
  warningLines += lines;
  return true;
}

void XMLParser::reportSuppressed() {
  if (suppressedLines > 0) {
    std::printf("... %d more parser warning lines left out\n", suppressedLines);
    suppressedLines = 0;
  }
}

// The token being read counts too, so a long name or value is caught while it grows. The bytes are
// also booked on the tag, so that pop can give them back: the cap bounds what the open tags hold,
// not the size of the file.
bool XMLParser::charge(XMLTag* tag, std::size_t bytes) {
  if (heldBytes + token.size() + bytes > maxHeldBytes) {
    overLimit = true;
    return false;
  }
  tag->heldBytes += bytes;
  heldBytes += bytes;
  return true;
}

void XMLParser::checkTokenCap() {
  if (heldBytes + token.size() > maxHeldBytes) overLimit = true;
}

void XMLParser::push() {
  // The placeholder of a closing tag, comment or CDATA section needs a free level as well: with
  // maxDepth 3 and three tags open, the next '<' sets overLimit.
  if (stack.size() >= maxDepth) {
    overLimit = true;
    return;
  }
  stack.push_back(std::make_unique<XMLTag>(getCurrentDOM()));
}

void XMLParser::pop() {
  if (stack.empty()) {
    if (mayWarn(1)) std::printf("domBack without dom\n");
    return;
  }
  heldBytes -= stack.back()->heldBytes;
  stack.pop_back();
}

void XMLParser::startToken(char c) {
  token.assign(1, c);
  checkTokenCap();
}

void XMLParser::addToken(char c) {
  token.push_back(c);
  checkTokenCap();
}

void XMLParser::appendText(XMLTag* tag, char c) {
  if (tag && charge(tag, 1)) tag->intermediate.push_back(c);
}

void XMLParser::setName() {
  XMLTag* tag = getCurrentDOM();
  if (!tag) return;
  std::string name = token;
  // Emptied before charge, which adds token.size() itself. With a cap of 100, 60 bytes held and a
  // name of 30, counting it twice would give 120 and refuse a name that fits at 90.
  token.clear();
  if (charge(tag, name.size())) tag->name = std::move(name);
}

void XMLParser::setAttribute() {
  XMLTag* tag = getCurrentDOM();
  if (!tag) return;
  std::string value = token;
  token.clear();
  auto it = tag->attributes.find(ckey);
  if (it != tag->attributes.end()) {
    // A repeated attribute: the old pair no longer counts against the cap.
    const std::size_t old = it->first.size() + it->second.size();
    tag->heldBytes -= old;
    heldBytes -= old;
    tag->attributes.erase(it);
  }
  if (charge(tag, ckey.size() + value.size())) tag->attributes[ckey] = std::move(value);
}

void XMLParser::closeTag() {
  pop();  // the placeholder pushed at '<'
  XMLTag* tag = getCurrentDOM();
  if (tag) {
    // A wrong name only warns. The innermost tag is closed whatever it is called, so a closing "a"
    // while "b" is innermost closes "b".
    if (tag->name != token && mayWarn(2)) {
      std::printf("WARNING: Closing tag </%s> closes <%s> line: %i\n  See inheritance: ",
                  token.c_str(), tag->name.c_str(), line + 1);
      tag->printInheritance();
    }
    if (cbk) cbk->OnCloseTag(this);
  }
  pop();
}

void XMLParser::parse(char c) {
  if (c == '\n') ++line;
  if (overLimit) return;
  const bool ws = isWhitespace(c);
  // Modes: 0 text, 1 after '<', 2 tag name, 3 between attributes, 4 attribute name, 5 before the
  // opening quote, 6 value, 7 after '/', 8 and 9 closing name, 10 and 11 comment or processing
  // instruction, 12 to 14 after '<!', 15 and 16 CDATA. The progress is kept in members, so the
  // input may be split at any byte.
  switch (mode) {
    case 0:
      if (c == '<') {
        // Pushed before the kind of markup is known. Closing tags, comments and CDATA sections pop
        // this placeholder again; an opening tag keeps it as its own entry.
        push();
        mode = 1;
      } else if (!stack.empty() && charFilter->useIntermediateChar(c)) {
        appendText(getCurrentDOM(), c);
      }
      break;
    case 1:
      if (c == '/')
        mode = 8;
      else if (c == '?')
        mode = 10;
      else if (c == '!')
        mode = 12;
      else if (!ws) {
        startToken(c);
        mode = 2;
      }
      break;
    case 2:
      if (c == '>') {
        setName();
        // setName may just have crossed the cap and left the tag without its name, hence the test
        // before the callback.
        if (!overLimit && cbk) cbk->OnOpenTag(this);
        mode = 0;
      } else if (c == '/') {
        setName();
        mode = 7;
      } else if (ws) {
        setName();
        mode = 3;
      } else {
        addToken(c);
      }
      break;
    case 3:
      if (c == '>') {
        if (cbk) cbk->OnOpenTag(this);
        mode = 0;
      } else if (c == '/') {
        mode = 7;
      } else if (!ws) {
        startToken(c);
        mode = 4;
      }
      break;
    case 4:
      if (c == '=') {
        ckey = token;
        mode = 5;
      } else if (!ws) {
        addToken(c);
      }
      break;
    case 5:
      if (c == '"') {
        token.clear();
        mode = 6;
      }
      break;
    case 6:
      if (c == '"') {
        setAttribute();
        mode = 3;
      } else {
        addToken(c);
      }
      break;
    case 7:
      if (c == '>') {
        if (cbk) cbk->OnOpenTag(this);
        if (!overLimit && cbk) cbk->OnCloseTag(this);
        pop();
        mode = 0;
      } else if (!ws) {
        startToken(c);
        mode = 4;
      }
      break;
    case 8:
      if (!ws) {
        startToken(c);
        mode = 9;
      }
      break;
    case 9:
      if (c == '>') {
        closeTag();
        mode = 0;
      } else if (!ws) {
        addToken(c);
      }
      break;
    case 10:
      if (c == '?' || c == '-') mode = 11;
      break;
    case 11:
      if (c == '>') {
        pop();
        mode = 0;
      } else if (c != '?' && c != '-') {
        mode = 10;
      }
      break;
    case 12:
      if (c == '-') {
        mode = 13;
      } else if (c == '[') {
        startToken('[');
        mode = 14;
      } else {
        token = std::string("!") + c;
        checkTokenCap();
        mode = 2;
      }
      break;
    case 13:
      if (c == '-') {
        mode = 10;
      } else {
        token = std::string("!-") + c;
        checkTokenCap();
        mode = 2;
      }
      break;
    case 14:
      addToken(c);
      if (c == '[')
        mode = 15;
      else if (c < 'A' || c > 'Z')
        mode = 2;
      break;
    case 15:
      if (c == ']') {
        // The ending "]]>" runs through modes 15, 16 and 11 back to 0: the first ']' leaves the
        // text, the second is skipped, and '>' pops the placeholder.
        mode = 16;
      } else {
        // The top of the stack is the placeholder, which is soon discarded, so the text goes to
        // the tag around it; with no such tag it is dropped. charFilter is not asked here, so line
        // breaks stay in the text.
        XMLTag* placeholder = getCurrentDOM();
        appendText(placeholder ? placeholder->parent : nullptr, c);
      }
      break;
    default:  // 16: the byte after a ']' in CDATA is skipped
      mode = 11;
      break;
  }
}

void parseFile(XMLParser& parser, const std::string& path) {
  std::ifstream in;
  openRegularFile(in, path);
  char buffer[65536];
  while (in) {
    in.read(buffer, sizeof buffer);
    // The last block is usually short: read then fails but still delivers bytes, and gcount tells
    // how many. When nothing can be read the loop ends and OnFinishFile still runs.
    const std::streamsize n = in.gcount();
    for (std::streamsize i = 0; i < n; ++i) parser.parse(buffer[i]);
    if (n <= 0) break;
  }
  parser.OnFinishFile();
}
