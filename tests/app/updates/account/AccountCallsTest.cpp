/*
 * Checks how account server answers are turned into typed values, and that a wrong shape is
 * refused instead of converted. JSON text goes through parse() into a value tree, and records()
 * turns an array from it into a vector of one record type, or null. The remaining tests cover the
 * nonce digest, the single-value and feature answers, and the protocol error text.
 */
#include "AccountCalls.h"
#include "JSONParser.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Feeds the parser one character at a time with the next one as look-ahead, '\0' after the last.
// The first SUCCESS ends the loop, and the caller owns the result. Bad text fails the test and
// gives null.
std::unique_ptr<IRPCValue> parse(const std::string& json) {
  JSONParser p;
  for (size_t i = 0; i < json.size(); ++i) {
    const IJSONParser::State s = p.parse(json[i], i + 1 < json.size() ? json[i + 1] : '\0');
    if (s == IJSONParser::SUCCESS) return std::unique_ptr<IRPCValue>(p.stealResult());
    if (s == IJSONParser::ERROR) break;
  }
  ADD_FAILURE() << "unparsable " << json;
  return nullptr;
}

// The JSON must parse and be an array at the top, since the cast does not check. Null means that
// an element did not fit the record.
template <typename Record>
std::unique_ptr<std::vector<Record>> records(const std::string& json) {
  auto v = parse(json);
  return std::unique_ptr<std::vector<Record>>(
      static_cast<ArrayValue&>(*v).createNative<std::vector<Record>>());
}

}  // namespace

// Expected digests made with: printf '%s%s' "$nonce" "$key" | sha256sum
TEST(AccountCalls, NonceAnswerIsTheDigestOfNonceAndKey) {
  // The key follows the nonce with nothing between them: for the first case the hashed text is
  // "a1b2c3K3y-0f-twenty-chars!".
  const std::string key = "K3y-0f-twenty-chars!";
  const struct {
    const char* nonce;
    const char* digest;
  } cases[] = {
      {"a1b2c3", "941b5e2580f272d277247a9e5ce0f866956486ef0526c38fb3cf75ac77945910"},
      {"", "ee50ae9ded04d268c02e3a3641476d09c1a9e17b9878183fe140a8ca84fd50bd"},
      {"nonce with space", "5ce663ef3313ec03ee5308346f902f15d7ce37e6d65fb8d23746d332c38373d2"},
  };
  for (const auto& c : cases) EXPECT_EQ(solveNonceChallenge(c.nonce, key), c.digest) << c.nonce;
}

TEST(AccountCalls, RecordsAreReadOnlyFromTheStatedShape) {
  // The space needs more than 32 bits, while 4294967295 is the highest version accepted; one more
  // is among the refused cases below. Unknown members such as "extra" are ignored.
  auto catalogue = records<SubscriptionDataElement>(
      R"([{"name": "Data-Europe", "version": 7, "spaceReq": 4294967296000, "extra": 1},)"
      R"( {"name": "OSM-Europe", "version": 4294967295, "spaceReq": 0}])");
  ASSERT_NE(catalogue, nullptr);
  ASSERT_EQ(catalogue->size(), 2u);
  EXPECT_EQ((*catalogue)[0].name, "Data-Europe");
  EXPECT_EQ((*catalogue)[0].version, 7u);
  EXPECT_EQ((*catalogue)[0].space, 4294967296000u);
  EXPECT_EQ((*catalogue)[1].version, 4294967295u);
  // An empty list is a valid answer and must stay distinct from null, which means refused.
  EXPECT_NE(records<SubscriptionDataElement>("[]"), nullptr);

  // One bad element spoils the whole answer, as the case with a good record followed by null
  // shows.
  for (const char* bad : {
           R"([{"name": 7, "version": 1, "spaceReq": 1}])",
           R"([{"name": "a", "version": "1", "spaceReq": 1}])",
           R"([{"name": "a", "version": -1, "spaceReq": 1}])",
           R"([{"name": "a", "version": 4294967296, "spaceReq": 1}])",
           R"([{"name": "a", "version": 1, "spaceReq": -5}])",
           R"([{"name": "a", "version": 1}])",
           R"([{"name": "a", "version": 1, "spaceReq": 1}, null])",
           R"(["a"])",
       })
    EXPECT_EQ(records<SubscriptionDataElement>(bad), nullptr) << bad;

  auto files = records<ReceivedFile>(R"([{"name": "Data-Europe", "content": "Type=DATA"}])");
  ASSERT_NE(files, nullptr);
  EXPECT_EQ((*files)[0].content, "Type=DATA");
  for (const char* bad :
       {R"([{"name": "x"}])", R"([{"name": 7, "content": ""}])", R"([{"content": ""}])"})
    EXPECT_EQ(records<ReceivedFile>(bad), nullptr) << bad;
}

TEST(AccountCalls, ScalarAndFeatureAnswersAreCheckedForTheirKind) {
  long n = -9;
  std::string text = "kept";
  EXPECT_FALSE(readIntegerResult(nullptr, n));
  const IntegerValue two(2);
  EXPECT_TRUE(readIntegerResult(&two, n));
  EXPECT_EQ(n, 2);
  const StringValue s("2");
  const NULLValue nil;
  EXPECT_FALSE(readIntegerResult(&s, n));
  EXPECT_FALSE(readIntegerResult(&nil, n));
  // The failed reads left the earlier value untouched.
  EXPECT_EQ(n, 2);
  EXPECT_FALSE(readStringResult(&two, text));
  EXPECT_TRUE(readStringResult(&s, text));
  EXPECT_EQ(text, "2");

  // Validity and permission are separate: a missing entry or "0" is a valid answer that does not
  // allow it, while the number 1 in place of the string "1" makes the answer invalid.
  const struct {
    const char* json;
    bool valid;
    bool allowed;
  } features[] = {
      {R"({"Default.createAccountInApp": "1", "Other": "x"})", true, true},
      {R"({"Default.createAccountInApp": "0"})", true, false},
      {R"({"Other": "1"})", true, false},
      {R"({"Default.createAccountInApp": 1})", false, false},
      {R"([])", false, false},
  };
  for (const auto& f : features) {
    // A fresh table for each case, so no entry from an earlier answer can grant the permission.
    std::map<std::string, std::string> table;
    EXPECT_EQ(readFeatureList(parse(f.json).get(), table), f.valid) << f.json;
    EXPECT_EQ(allowsAccountCreation(table), f.allowed) << f.json;
  }

  long code = -1;
  std::string content;
  EXPECT_TRUE(
      readUserDataResult(parse(R"({"resultCode": 0, "content": "abc"})").get(), code, content));
  EXPECT_EQ(content, "abc");
  // Content is required only with result code 0. Code 3 is accepted without it, but code 0 without
  // it is refused below.
  EXPECT_TRUE(readUserDataResult(parse(R"({"resultCode": 3})").get(), code, content));
  EXPECT_EQ(code, 3);
  EXPECT_FALSE(readUserDataResult(parse(R"({"resultCode": 0})").get(), code, content));
  EXPECT_FALSE(
      readUserDataResult(parse(R"({"resultCode": "0", "content": ""})").get(), code, content));
}

TEST(AccountCalls, ProtocolErrorTextNamesSupportOnlyWhenKnown) {
  EXPECT_EQ(protocolErrorText("help@example.org"),
            L"Protocol error while server communication.\nPlease update Veltrin or contact support "
            L"via: help@example.org");
  EXPECT_EQ(protocolErrorText(""),
            L"Protocol error while server communication.\nPlease update Veltrin.");
}
