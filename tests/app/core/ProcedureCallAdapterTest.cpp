/*
 * Checks that the adapter hands a result or an error to the matching callback exactly once, with
 * its id, and that the callback can free the value it receives. A separate test pins the JSON form
 * of ClientStats.
 */
#include "ClientStats.h"
#include "IRPC.h"
#include "JSONWriter.h"
#include "ProcedureCallAdapter.h"

#include <gtest/gtest.h>

namespace {

// Counts live instances: a value that nobody deletes leaves alive at 1.
struct Counted : public NULLValue {
  static int alive;
  Counted() { ++alive; }
  ~Counted() override { --alive; }
};
int Counted::alive = 0;

}  // namespace

TEST(ProcedureCallAdapter, HandsOnTheOutcomeOnceAndGoes) {
  // Run under LSan: the adapter frees itself after either outcome.
  for (bool asError : {false, true}) {
    SCOPED_TRACE(asError ? "error" : "result");
    Counted::alive = 0;
    std::vector<std::string> seen;
    IRemoteProcedureCaller* adapter = new ProcedureCallAdapter(
        [&](IRPCValue* result, uint32_t id) {
          seen.push_back("result " + std::to_string(id));
          // The callback owns the value, so it has to delete it.
          delete result;
        },
        [&](int code, const std::string& message, IRPCValue* data, uint32_t id) {
          seen.push_back("error " + std::to_string(code) + " " + message + " " + std::to_string(id));
          delete data;
        });
    if (asError) {
      adapter->OnProcedureError(-1, "m", new Counted(), 9);
    } else {
      adapter->OnProcedureResult(new Counted(), 9);
    }
    EXPECT_EQ(seen, std::vector<std::string>{asError ? "error -1 m 9" : "result 9"});
    EXPECT_EQ(Counted::alive, 0);
  }
}

TEST(ClientStats, AnObjectOfThreeFields) {
  // The memory size is 2^33, which cut to 32 bits would become 0. The keys come out in
  // alphabetical order, not in that of the initializer.
  std::unique_ptr<ObjectValue> o(ClientStats::create({"Linux", 8589934592ull, 8}));
  EXPECT_EQ(convertRPCValueToJSONString(*o, false), "{\"cpuCount\":8,\"memory\":8589934592,\"os\":\"Linux\"}");
}
