/*
 * Checks the context's JSON-RPC calls against a loopback service, from the configured endpoint to
 * the outcome handed back. `start` writes the configuration and builds the context; frames then
 * send the statistics, while `sendFeedback` returns its own result. The TLS server stands in front
 * of the plain HTTP server, whose recorded bodies the tests read. Handler and test share flags:
 * `refuse` turns answers into errors, and `holdStats` keeps the statistics waiting until
 * `releaseStats`.
 */
#include "Context.h"
#include "IRPC.h"
#include "IRequestSender.h"
#include "UpdateManager.h"
#include "JSONParser.h"
#include "JSONWriter.h"
#include "LoopbackHttpServer.h"
#include "LoopbackTlsServer.h"
#include "NullDevice.h"
#include "TempFolder.h"
#include "Timing.h"
#include "WaitUntil.h"
#include "WebTransfer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <memory>

namespace {

// The calls of one request body, as read back.
std::vector<std::unique_ptr<IRPCValue>> readCalls(const std::string& body) {
  // Feeds the body one character at a time with the next as lookahead, a null character at the
  // end. Two objects in a row give two calls, as the parser is reset after each value; text it
  // rejects is dropped and reading goes on.
  std::vector<std::unique_ptr<IRPCValue>> calls;
  JSONParser p;
  for (size_t i = 0; i < body.size(); ++i) {
    const IJSONParser::State s = p.parse(body[i], i + 1 < body.size() ? body[i + 1] : '\0');
    if (s == IJSONParser::SUCCESS) {
      calls.emplace_back(p.stealResult());
      p.reset();
    } else if (s == IJSONParser::ERROR) {
      p.reset();
    }
  }
  return calls;
}

// The JSON-RPC service on loopback behind TLS: every call is answered with true, or with an
// error while `refuse` is set.
class ContextRemoteCalls : public testing::Test {
 protected:
  void SetUp() override {
    home = folder.path() + "/";
    http.handle("/rpc", [this](const std::string& body) {
      if (holdStats && body.find("sendClientStats") != std::string::npos) {
        // The server's own bound: the test never waits for it.
        std::unique_lock<std::mutex> lock(holdMutex);
        held = true;
        // Waiting gives the mutex up, so the feedback branch and the test can read `held`
        // meanwhile.
        holdReleased.wait_for(lock, std::chrono::seconds(30), [this] { return !holdStats; });
        held = false;
      } else if (body.find("sendFeedback") != std::string::npos) {
        std::lock_guard<std::mutex> lock(holdMutex);
        feedbackWhileStatsHeld = held;
      }
      LoopbackHttpServer::Response response;
      response.contentType = "application/json";
      for (const auto& call : readCalls(body)) {
        auto* id = getObjectField<IntegerValue>(static_cast<ObjectValue&>(*call), "id");
        // A call without an id gets no answer. Ids 0 and 1 in one body give two response objects,
        // one straight after the other.
        if (!id) continue;
        response.body += "{\"jsonrpc\": \"2.0\", \"id\": " + std::to_string(id->value) +
                         (refuse ? ", \"error\": {\"code\": 1, \"message\": \"no\"}}" : ", \"result\": true}");
      }
      return response;
    });
    tls.reset(new LoopbackTlsServer(folder.path(), "service", "IP:127.0.0.1", http.port()));
    ASSERT_TRUE(tls->running()) << tls->problem();
    setTrustedCertificateFileForTests(tls->certificatePath());
    device = openNullDevice(800, 480);
    ASSERT_NE(device, nullptr);
    setTestClock(100.0);
  }

  void TearDown() override {
    // A test that stopped early may still have the statistics held; they are let go first, so the
    // context is not deleted while their answer is kept back.
    releaseStats();
    delete context;
    // The override is static and its lambda refers to a local of the test, so it must not stay set
    // for the next one.
    Context::requestSenderOverride() = nullptr;
    clearTestClock();
    setTrustedCertificateFileForTests("");
    if (device) device->drop();
  }

  void start(const std::string& desktopConfig) {
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the context is constructed.
    std::ofstream(home + "desktopConfig.ini") << desktopConfig;
    context = new Context(device, (home + "veltrin").c_str(), false);
  }

  // Runs frames until the server has read `n` request bodies.
  bool framesUntilBodies(size_t n) {
    return waitUntil([&] {
      advanceTestClock(0.1);
      context->yieldAndUpdate();
      return http.bodies().size() >= n;
    });
  }

  void releaseStats() {
    {
      // The flag changes under the mutex the waiter checks it with; otherwise the notification
      // could fall between its check and its sleep and be lost.
      std::lock_guard<std::mutex> lock(holdMutex);
      holdStats = false;
    }
    holdReleased.notify_all();
  }

  TempFolder folder;
  std::string home;
  // While set, the answer to the statistics waits until the test lets it go.
  std::mutex holdMutex;
  std::condition_variable holdReleased;
  bool holdStats = false;
  bool held = false;
  bool feedbackWhileStatsHeld = false;
  LoopbackHttpServer http;
  std::unique_ptr<LoopbackTlsServer> tls;
  std::atomic<bool> refuse{false};
  irr::IrrlichtDevice* device = nullptr;
  Context* context = nullptr;
};

// A transport that only counts what it is asked to send.
class CountingSender : public IRequestSender {
 public:
  explicit CountingSender(std::atomic<int>& asked) : asked(asked) {}
  ResponseType sendRequest(const std::string&, std::string&) override {
    ++asked;
    return ERROR_NO_CONNECTION;
  }

 private:
  std::atomic<int>& asked;
};

}  // namespace

TEST_F(ContextRemoteCalls, WithoutAServiceTheTransportIsNeverAsked) {
  std::atomic<int> asked{0};
  Context::requestSenderOverride() = [&asked](const std::string&) { return new CountingSender(asked); };
  start("weatherURL=\ntileHost=\n");
  ASSERT_FALSE(context->hasAccountService());
  // What the start and the account windows would ask for.
  context->updateManager->showLoginWaiting();
  context->updateManager->requestCatalogueFromWindow();
  EXPECT_FALSE(context->sendFeedback("hello there"));
  // Twenty seconds of test time, so a request put off to a later frame would be counted as well.
  for (int i = 0; i < 20; ++i) {
    advanceTestClock(1.0);
    context->yieldAndUpdate();
    context->updateManager->Update();
  }
  EXPECT_FALSE(context->updateManager->isAskingForFeatures());
  EXPECT_EQ(asked.load(), 0);
  EXPECT_TRUE(http.bodies().empty());
}

TEST_F(ContextRemoteCalls, AStartReportsTheClientStatisticsOnce) {
  start("rpcEndpoint=" + tls->url("/rpc") + "\n");
  ASSERT_TRUE(framesUntilBodies(1));
  for (int i = 0; i < 5; ++i) {
    advanceTestClock(0.1);
    context->yieldAndUpdate();
  }
  ASSERT_EQ(http.bodies().size(), 1u);
  const auto calls = readCalls(http.bodies()[0]);
  ASSERT_EQ(calls.size(), 1u);
  auto& call = static_cast<ObjectValue&>(*calls[0]);
  EXPECT_EQ(getObjectField<StringValue>(call, "method")->value, "sendClientStats");
  EXPECT_EQ(getObjectField<IntegerValue>(call, "id")->value, 0);
  auto* params = getObjectField<ArrayValue>(call, "params");
  ASSERT_NE(params, nullptr);
  ASSERT_EQ(params->values.size(), 1u);
  auto& stats = static_cast<ObjectValue&>(*params->values[0]);
  EXPECT_EQ(getObjectField<StringValue>(stats, "os")->value, "Linux");
  EXPECT_GT(getObjectField<IntegerValue>(stats, "memory")->value, 0);
  EXPECT_GT(getObjectField<IntegerValue>(stats, "cpuCount")->value, 0);
  EXPECT_EQ(stats.values.size(), 3u);
}

TEST_F(ContextRemoteCalls, FeedbackIsSentAndItsOutcomeReturned) {
  start("rpcEndpoint=" + tls->url("/rpc") + "\n");
  ASSERT_TRUE(framesUntilBodies(1));  // the statistics

  EXPECT_TRUE(context->sendFeedback(""));
  ASSERT_EQ(http.bodies().size(), 2u);
  const std::string body = http.bodies()[1];
  // Compared up to the id, so its number does not matter here; an empty feedback is still sent, as
  // one empty parameter.
  EXPECT_EQ(body.substr(0, body.find(", \"id\"")), "{\"jsonrpc\": \"2.0\", \"method\": \"sendFeedback\", \"params\": [\"\"]");

  refuse = true;
  // The HTTP exchange itself succeeds; false comes from the error object in the answer. The bytes
  // C3 A9 are one UTF-8 character and must arrive unescaped.
  EXPECT_FALSE(context->sendFeedback("Fine app \xC3\xA9"));
  EXPECT_NE(http.bodies().back().find("\"params\": [\"Fine app \xC3\xA9\"]"), std::string::npos);
}

TEST_F(ContextRemoteCalls, ASlowAnswerToTheStatisticsHoldsUpNoOtherCall) {
  // Set before `start`, or the statistics could be answered before the hold is in place.
  holdStats = true;
  start("rpcEndpoint=" + tls->url("/rpc") + "\n");
  ASSERT_TRUE(waitUntil([&] {
    context->yieldAndUpdate();
    std::lock_guard<std::mutex> lock(holdMutex);
    return held;
  }));
  // Were both calls sent one after the other, this would block until the handler's 30 second
  // bound, and `held` would be false again when the feedback arrived.
  EXPECT_TRUE(context->sendFeedback("while the statistics wait"));
  std::lock_guard<std::mutex> lock(holdMutex);
  EXPECT_TRUE(feedbackWhileStatsHeld);
}

TEST_F(ContextRemoteCalls, WithoutAnEndpointCallsFailOffline) {
  start("");
  EXPECT_FALSE(context->sendFeedback("hello there"));
  for (int i = 0; i < 3; ++i) {
    advanceTestClock(0.1);
    context->yieldAndUpdate();
  }
  EXPECT_TRUE(http.bodies().empty());
  context->startRating();  // no store URL: nothing opens
}
