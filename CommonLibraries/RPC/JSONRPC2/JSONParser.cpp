/*
 * Reads JSON text piece by piece and builds the IRPCValue tree, keeping its place between calls so
 * that a text may arrive in several runs. JSONParser picks a sub-reader from the first character
 * that is not whitespace and hands it the run; the array and object readers hold a JSONParser of
 * their own for the values inside them. Each reader moves `next` past what it consumed, and
 * finished nodes pass upward through stealResult(). A reader must be reset before it reads another
 * value. `after` is the character following the run, which only numbers need.
 */
#include "JSONParser.h"

#include "StringUtils.h"
#include "UTF8Conversion.h"

#include <charconv>
#include <cstring>

namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

bool isSign(char c) {
  return c == '+' || c == '-';
}

bool isExponent(char c) {
  return c == 'e' || c == 'E';
}

// The stream extraction of convertStringTo, with a fast path for the text a well-formed number
// has (from_chars reads that the same way, without building a stream).
template <typename Number>
Number readNumber(const char* begin, const char* end) {
  Number value{};
  // Counts only if the whole text was consumed. What from_chars refuses, such as a leading plus
  // sign or a value out of range, goes on to the stream conversion.
  const std::from_chars_result r = std::from_chars(begin, end, value);
  if (r.ec == std::errc() && r.ptr == end) return value;
  return convertStringTo<Number>(std::string(begin, end));
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// --- JSONParserWithResult

JSONParserWithResult::~JSONParserWithResult() {
  delete result;
}

// Treats the single character as a run of length one, with the lookahead as the character after
// it.
IJSONParser::State JSONParserWithResult::parse(char c, char lookahead) {
  const char* next = &c;
  return parseRun(next, next + 1, lookahead);
}

// Hands the node to the caller and forgets it, so that a later reset or the destructor does not
// delete it.
IRPCValue* JSONParserWithResult::stealResult() {
  IRPCValue* r = result;
  result = nullptr;
  return r;
}

void JSONParserWithResult::deleteResult() {
  delete result;
  result = nullptr;
}

void JSONParserWithResult::replaceResult(IRPCValue* node) {
  delete result;
  result = node;
}

// --- JSONStringParser

void JSONStringParser::reset() {
  deleteResult();
  state = 0;
  ss.clear();
  pendingHighSurrogate = 0;
}

// Relies on the conversion moving dst past the bytes it wrote; the distance from the buffer's
// start is the length appended.
void JSONStringParser::encode(uint32_t cp) {
  std::memset(utf8Char, 0, sizeof(utf8Char));
  char* dst = utf8Char;
  uint64_t room = sizeof(utf8Char);
  UTF8Conversion::utf8fromcodepoint(cp, &dst, &room);
  // By count, not up to the first NUL: \u0000 is a NUL byte of the text.
  ss.append(utf8Char, size_t(dst - utf8Char));
}

void JSONStringParser::flushPendingSurrogate() {
  if (pendingHighSurrogate == 0) return;
  encode(pendingHighSurrogate);  // a lone half is encoded on its own
  pendingHighSurrogate = 0;
}

void JSONStringParser::appendCodePoint(uint32_t cp) {
  if (pendingHighSurrogate != 0 && cp >= 0xDC00 && cp <= 0xDFFF) {
    // A surrogate pair is one character outside the basic plane: four UTF-8 bytes.
    encode(0x10000 + ((pendingHighSurrogate - 0xD800) << 10) + (cp - 0xDC00));
    pendingHighSurrogate = 0;
    return;
  }
  flushPendingSurrogate();
  if (cp >= 0xD800 && cp <= 0xDBFF) {
    pendingHighSurrogate = cp;
    return;
  }
  encode(cp);
}

IJSONParser::State JSONStringParser::parseRun(const char*& next, const char* end, char) {
  while (next < end) {
    switch (state) {
      case 0: {
        const char c = *next++;
        if (c == '"') {
          state = 1;
        } else if (!isJSONWhitespace(c)) {
          deleteResult();
          state = 4;
          return ERROR;
        }
        break;
      }
      case 1: {
        // The plain bytes up to the next quote or backslash go in at once.
        const char* quote = static_cast<const char*>(std::memchr(next, '"', size_t(end - next)));
        const char* stop = quote ? quote : end;
        // Searched only up to the quote: a backslash found there comes first and may escape that
        // very quote, so the quote cannot yet be taken as the end.
        if (const void* escape = std::memchr(next, '\\', size_t(stop - next))) {
          stop = static_cast<const char*>(escape);
        }
        // An empty ss and no pending half mean that nothing from an earlier run or escape has to
        // go in front of this text.
        if (stop == quote && ss.empty() && pendingHighSurrogate == 0) {
          // The whole string lies in this run, without escapes: made from the text itself.
          if (makesNode) {
            replaceResult(make<StringValue>(std::string(next, stop)));
          } else {
            ss.assign(next, stop);
          }
          next = stop + 1;
          state = 3;
          return SUCCESS;
        }
        if (stop != next) {
          flushPendingSurrogate();
          ss.append(next, stop);
        }
        next = stop;
        if (next == end) return PARSING;
        if (*next++ == '\\') {
          state = 2;
          break;
        }
        flushPendingSurrogate();
        if (makesNode) replaceResult(make<StringValue>(ss));  // a copy: the accumulator keeps its room
        state = 3;
        return SUCCESS;
      }
      case 2: {
        const char c = *next++;
        if (c == 'u') {
          state = 5;
          break;
        }
        flushPendingSurrogate();
        switch (c) {
          case 'b': ss.push_back('\b'); break;
          case 'f': ss.push_back('\f'); break;
          case 'n': ss.push_back('\n'); break;
          case 'r': ss.push_back('\r'); break;
          case 't': ss.push_back('\t'); break;
          // Covers the quote, the backslash and the slash, which stand for themselves; other
          // letters are kept the same way, without the backslash.
          default: ss.push_back(c); break;
        }
        state = 1;
        break;
      }
      case 5:
      case 6:
      case 7:
      case 8: {
        const int v = hexValue(*next++);
        if (v < 0) {
          // Only a hexadecimal digit can continue a \u escape.
          deleteResult();
          state = 4;
          return ERROR;
        }
        hexDigits[state - 5] = static_cast<unsigned char>(v);
        if (state < 8) {
          ++state;
          break;
        }
        const uint32_t cp = (uint32_t(hexDigits[0]) << 12) | (uint32_t(hexDigits[1]) << 8) |
                            (uint32_t(hexDigits[2]) << 4) | uint32_t(hexDigits[3]);
        appendCodePoint(cp);
        state = 1;
        break;
      }
      case 3:
        if (!isJSONWhitespace(*next++)) {
          deleteResult();
          state = 4;
          return ERROR;
        }
        return SUCCESS;
      default:
        // A failed reader still consumes a character, so a caller looping until the end of the run
        // makes progress.
        ++next;
        return ERROR;
    }
  }
  return PARSING;
}

// --- JSONSpecialTokenParser

JSONSpecialTokenParser::JSONSpecialTokenParser(const std::string& token,
                                               std::function<IRPCValue*()> createResult)
    : token(token), createResult(std::move(createResult)) {}

void JSONSpecialTokenParser::reset() {
  deleteResult();
  state = 0;
}

// While positive, the state is the number of token characters matched so far, so a token may be
// split between runs; -1 means failed. For "true" the state goes 1, 2, 3, 4, and on reaching the
// length the node is made.
IJSONParser::State JSONSpecialTokenParser::parseRun(const char*& next, const char* end, char) {
  const int length = int(token.size());
  while (next < end) {
    const char c = *next++;
    if (state == 0) {
      if (c == token[0]) {
        state = 1;
      } else if (!isJSONWhitespace(c)) {
        deleteResult();
        state = -1;
      }
    } else if (state > 0 && state < length) {
      if (c == token[size_t(state)]) {
        ++state;
      } else {
        deleteResult();
        state = -1;
      }
    } else if (state == length) {
      if (!isJSONWhitespace(c)) {
        deleteResult();
        state = -1;
      }
    }
    if (state < 0) return ERROR;
    if (state == length) {
      if (!result) result = createResult();
      return SUCCESS;
    }
  }
  return PARSING;
}

// --- JSONNumberParser

void JSONNumberParser::reset() {
  deleteResult();
  state = 0;
  isFloat = false;
  ss.clear();
}

void JSONNumberParser::fail() {
  deleteResult();
  state = 1;
}

// States: 0 at the start, 2 in the integer part, 3 after the point, 4 right after the exponent
// letter, 5 in the exponent, 1 failed. Leading whitespace is an error here, so the caller skips it
// first.
IJSONParser::State JSONNumberParser::parseRun(const char*& next, const char* end, char after) {
  // The characters read go into the text at once, at the end of the run or of the number.
  const char* first = next;
  while (next < end) {
    const char c = *next++;
    const char lookahead = next < end ? *next : after;
    switch (state) {
      case 0:
        if (isSign(c) || isDigit(c)) {
          state = 2;
        } else if (c == '.') {
          isFloat = true;
          state = 3;
        } else {
          fail();
        }
        break;
      case 2:
        if (c == '.') {
          isFloat = true;
          state = 3;
        } else if (isExponent(c)) {
          isFloat = true;
          state = 4;
        } else if (!isDigit(c)) {
          fail();
        }
        break;
      case 3:
        if (isExponent(c)) {
          state = 4;
        } else if (!isDigit(c)) {
          fail();
        }
        break;
      case 4:
        if (isSign(c) || isDigit(c)) {
          state = 5;
        } else {
          fail();
        }
        break;
      case 5:
        if (!isDigit(c)) fail();
        break;
      default:
        break;
    }
    if (state == 1) return ERROR;
    if (state == 0) {
      first = next;
      continue;
    }
    // A number has no closing character, so it ends when the next one cannot belong to it. In
    // "12," the comma ends it at 12 and stays unread for the enclosing array or object. In "1-2"
    // the minus keeps the number going, and the next step rejects it.
    if (isDigit(lookahead) || isSign(lookahead) || isExponent(lookahead) || lookahead == '.') continue;
    ss.append(first, next);
    const char* text = ss.data();
    // A point or an exponent makes the node a FloatValue even if the value is whole: 1e3 becomes
    // the float 1000, while 1000 becomes an IntegerValue.
    if (isFloat) {
      replaceResult(make<FloatValue>(readNumber<double>(text, text + ss.size())));
    } else {
      replaceResult(make<IntegerValue>(readNumber<long>(text, text + ss.size())));
    }
    return SUCCESS;
  }
  // The run ended inside the number: its part is saved, and the next run adds to it.
  if (state != 1) ss.append(first, next);
  return PARSING;
}

// --- JSONArrayParser

JSONArrayParser::JSONArrayParser(int depth, JSONNodeArena* arena)
    : JSONParserWithResult(arena), depth(depth) {}

// Elements already read but not yet placed in an array belong to this reader, so they have to be
// deleted along with it.
JSONArrayParser::~JSONArrayParser() {
  reset();
}

void JSONArrayParser::deletePending() {
  for (IRPCValue* v : results) delete v;
  results.clear();
}

void JSONArrayParser::reset() {
  deleteResult();
  state = 0;
  if (valueParser) valueParser->reset();
  deletePending();
}

// Drops the finished elements as well as the result. State 4 then answers ERROR to further
// characters until reset().
IJSONParser::State JSONArrayParser::fail() {
  deleteResult();
  deletePending();
  state = 4;
  return ERROR;
}

// Passes the run to the element reader and takes over the node once it is complete. PARSING from
// here only tells the caller to carry on; whether the element is finished shows in the state, 2 if
// so and 1 if more text is needed.
IJSONParser::State JSONArrayParser::element(const char*& next, const char* end, char after) {
  const State s = valueParser->parseRun(next, end, after);
  if (s == SUCCESS) {
    results.push_back(valueParser->stealResult());
    state = 2;
  } else if (s == ERROR) {
    return fail();
  } else {
    state = 1;
  }
  return PARSING;
}

// States: 0 before the bracket, 5 where an element may start, 1 inside an element, 2 after one, 3
// finished, 4 failed. For "[1,2]" the states after each character are 5, 2, 5, 2 and 3.
IJSONParser::State JSONArrayParser::parseRun(const char*& next, const char* end, char after) {
  while (next < end) {
    switch (state) {
      case 0: {
        const char c = *next++;
        if (c == '[') {
          // Made only when an array really opens. A JSONParser builds an array and an object
          // reader in its constructor, so making the nested one there would never end.
          if (!valueParser) valueParser.reset(new JSONParser(depth + 1, arena));
          state = 5;
        } else if (!isJSONWhitespace(c)) {
          return fail();
        }
        break;
      }
      case 5: {
        // Only looked at, not consumed: if it starts an element, the element reader has to see it.
        const char c = *next;
        if (c == ']') {
          ++next;
          if (!results.empty()) return fail();  // "]" right after ","
          replaceResult(make<ArrayValue>());
          state = 3;
          return SUCCESS;
        }
        if (isJSONWhitespace(c)) {
          ++next;
        } else if (element(next, end, after) == ERROR) {
          return ERROR;
        }
        break;
      }
      case 1:
        if (element(next, end, after) == ERROR) return ERROR;
        break;
      case 2: {
        const char c = *next++;
        if (c == ',') {
          // The element reader is still in its finished state and would refuse the next element
          // without this.
          valueParser->reset();
          state = 5;
        } else if (c == ']') {
          ArrayValue* array = make<ArrayValue>();
          if (results.size() > 256) {
            // A long list moves over whole: the reader keeps no large buffer, as giving one
            // back later makes the heap return the whole freed document to the system.
            array->values = std::move(results);
            results = std::vector<IRPCValue*>();
          } else {
            // Copies the pointers and then clears the list, so ownership moves to the array while
            // the buffer stays for the next one. Lists of up to 256 elements take this path.
            array->values.assign(results.begin(), results.end());
            results.clear();
          }
          replaceResult(array);
          state = 3;
          return SUCCESS;
        } else if (!isJSONWhitespace(c)) {
          return fail();
        }
        break;
      }
      case 3:
        if (!isJSONWhitespace(*next++)) return fail();
        return SUCCESS;
      default:
        ++next;
        return ERROR;
    }
  }
  return PARSING;
}

// --- JSONObjectParser

JSONObjectParser::JSONObjectParser(int depth, JSONNodeArena* arena)
    : JSONParserWithResult(arena), depth(depth) {}

JSONObjectParser::~JSONObjectParser() {
  deleteResult();
}

void JSONObjectParser::reset() {
  deleteResult();
  state = 0;
  keyParser.reset();
  // Kept for the next object, as the array keeps its element reader: an array of objects
  // would otherwise build a reader per element.
  if (valueParser) valueParser->reset();
}

IJSONParser::State JSONObjectParser::fail() {
  deleteResult();
  state = 3;
  return ERROR;
}

// Reads the value of the current key and puts both into the object; until the value is complete,
// the state stays 6 and the next run continues it.
IJSONParser::State JSONObjectParser::member(const char*& next, const char* end, char after) {
  const State s = valueParser->parseRun(next, end, after);
  if (s == ERROR) return fail();
  if (s == PARSING) return PARSING;
  auto* object = static_cast<ObjectValue*>(result);
  std::string& key = keyParser.text();
  // One search serves both purposes: it finds an equal key if there is one, and otherwise the
  // place where the new entry belongs.
  const auto at = object->values.lower_bound(key);
  if (at != object->values.end() && at->first == key) return fail();  // a key given twice
  // The key reader is reset before the next key: its text can move into the object.
  object->values.emplace_hint(at, std::move(key), valueParser->stealResult());
  state = 7;
  return PARSING;
}

// States: 0 before the brace, 1 just after it, 8 after a comma, 4 in a key, 5 before the colon, 6
// in a value, 7 after a value, 2 finished, 3 failed.
IJSONParser::State JSONObjectParser::parseRun(const char*& next, const char* end, char after) {
  while (next < end) {
    switch (state) {
      case 0: {
        const char c = *next++;
        if (c == '{') {
          // Unlike an array, the object exists from its opening brace and is filled in place, so
          // the result is incomplete until SUCCESS is returned.
          replaceResult(make<ObjectValue>());
          state = 1;
        } else if (!isJSONWhitespace(c)) {
          return fail();
        }
        break;
      }
      case 1:
      case 8: {
        const char c = *next;
        // A closing brace is accepted only straight after the opening one. After a comma, in state
        // 8, it falls through to the error, so {"a":1,} is refused.
        if (c == '}' && state == 1) {
          ++next;
          state = 2;
          return SUCCESS;
        }
        if (c == '"') {
          // The quote is left unread, because the key reader starts by expecting it. The reset
          // also clears the text that member() moved from.
          keyParser.reset();
          state = 4;
        } else if (isJSONWhitespace(c)) {
          ++next;
        } else {
          ++next;
          return fail();
        }
        break;
      }
      case 4: {
        const State s = keyParser.parseRun(next, end, after);
        if (s == SUCCESS) {
          state = 5;
        } else if (s == ERROR) {
          return fail();
        }
        break;
      }
      case 5: {
        const char c = *next++;
        if (c == ':') {
          if (valueParser) {
            valueParser->reset();
          } else {
            // Built at the first colon and then reused, for the same reason as in the array:
            // creating it in the constructor would recurse without end.
            valueParser.reset(new JSONParser(depth + 1, arena));
          }
          state = 6;
        } else if (!isJSONWhitespace(c)) {
          return fail();
        }
        break;
      }
      case 6:
        if (member(next, end, after) == ERROR) return ERROR;
        break;
      case 7: {
        const char c = *next++;
        if (c == '}') {
          state = 2;
          return SUCCESS;
        }
        if (c == ',') {
          state = 8;
        } else if (!isJSONWhitespace(c)) {
          return fail();
        }
        break;
      }
      case 2:
        ++next;
        return SUCCESS;
      default:
        ++next;
        return ERROR;
    }
  }
  return PARSING;
}

// --- JSONParser

JSONParser::JSONParser(int depth) : depth(depth), ownArena(new JSONNodeArena()) {
  makeSubParsers(ownArena.get());
}

JSONParser::JSONParser(int depth, JSONNodeArena* arena) : depth(depth) {
  makeSubParsers(arena);
}

// The order is fixed: parseRun() selects these by index, from 0 for strings to 6 for objects. With
// a null arena the nodes come from the heap.
void JSONParser::makeSubParsers(JSONNodeArena* arena) {
  subParser.emplace_back(new JSONStringParser(true, arena));
  subParser.emplace_back(new JSONSpecialTokenParser("true", [arena]() -> IRPCValue* {
    return arena ? new (*arena) BooleanValue(true) : new BooleanValue(true);
  }));
  subParser.emplace_back(new JSONSpecialTokenParser("false", [arena]() -> IRPCValue* {
    return arena ? new (*arena) BooleanValue(false) : new BooleanValue(false);
  }));
  subParser.emplace_back(new JSONSpecialTokenParser("null", [arena]() -> IRPCValue* {
    return arena ? new (*arena) NULLValue() : new NULLValue();
  }));
  subParser.emplace_back(new JSONNumberParser(arena));
  subParser.emplace_back(new JSONArrayParser(depth, arena));
  subParser.emplace_back(new JSONObjectParser(depth, arena));
}

JSONParser::~JSONParser() = default;

void JSONParser::reset() {
  // Only the sub-reader used since the last reset holds anything: resetting just that one keeps
  // a reset after each value cheap however deep earlier values were.
  if (active >= 0) subParser[size_t(active)]->reset();
  active = -1;
  state = -1;
}

IJSONParser::State JSONParser::parse(char c, char lookahead) {
  const char* next = &c;
  return parseRun(next, next + 1, lookahead);
}

// State -1 means no value has started, 0 to 6 name the sub-reader at work, -3 means the value is
// complete and -2 that something other than whitespace followed it. SUCCESS may come before the
// end of the run, with `next` at the first unread character.
IJSONParser::State JSONParser::parseRun(const char*& next, const char* end, char after) {
  if (state == -1) {
    while (next < end && isJSONWhitespace(*next)) ++next;
    if (next == end) return PARSING;
    int selected;
    switch (*next) {
      case '"': selected = 0; break;
      case 't': selected = 1; break;
      case 'f': selected = 2; break;
      case 'n': selected = 3; break;
      case '[': selected = 5; break;
      case '{': selected = 6; break;
      default: selected = (*next == '-' || *next == '.' || isDigit(*next)) ? 4 : -1; break;
    }
    // Nested readers are one level deeper than the array or object that holds them, so refusing to
    // open another at MAX_DEPTH bounds the recursion. Scalars are still read at that depth.
    if (selected < 0 || ((selected == 5 || selected == 6) && depth >= MAX_DEPTH)) {
      ++next;
      return ERROR;
    }
    state = selected;
    // Remembered apart from the state, which becomes -3 on success: reset(), stealResult() and
    // getResult() still need to find the sub-reader holding the node.
    active = selected;
  } else if (state == -3) {
    if (isJSONWhitespace(*next++)) return SUCCESS;
    state = -2;
    return ERROR;
  } else if (state == -2) {
    ++next;
    return ERROR;
  }
  const State s = subParser[size_t(state)]->parseRun(next, end, after);
  if (s == SUCCESS) state = -3;
  return s;
}

// Returns the state after the last run: PARSING for an empty string or an unfinished text such as
// "[1". The NUL passed as the following character lets a number at the very end, as in "42",
// complete. Nothing is reset first, so a used reader needs reset() before a new text.
IJSONParser::State JSONParser::parse(const std::string& s) {
  const char* next = s.data();
  const char* end = next + s.size();
  State last = PARSING;
  while (next < end) last = parseRun(next, end, '\0');
  return last;
}

// The caller owns the node from here on; null if no value has been started since the last reset.
IRPCValue* JSONParser::stealResult() {
  if (active >= 0) return subParser[size_t(active)]->stealResult();
  return nullptr;
}

// The node stays with the reader and is deleted by its next reset, so it must not be kept beyond
// that.
IRPCValue* JSONParser::getResult() {
  if (active >= 0) return subParser[size_t(active)]->getResult();
  return nullptr;
}
