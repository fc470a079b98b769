#include "URLRetriever.h"

#include "CurlTestEnvironment.h"
#include "LoopbackHttpServer.h"
#include "ThreadPool.h"
#include "Timing.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

TransferLimits limits(long totalTimeoutMs = 20000) {
  TransferLimits l;
  l.connectTimeoutMs = 10000;
  l.totalTimeoutMs = totalTimeoutMs;
  l.maxBodyBytes = 1000;
  return l;
}

// Polls as a frame loop would, until the fetch has finished; false if it never does.
bool pollUntilFinished(URLRetriever& retriever) {
  return waitUntil([&] { return retriever.isFinished(); });
}

const URLRetriever::ReturnBuffer* resultOf(URLRetriever& retriever) {
  return dynamic_cast<const URLRetriever::ReturnBuffer*>(retriever.getResult());
}

std::string text(const URLRetriever::ReturnBuffer* r) {
  return r->size ? std::string(reinterpret_cast<const char*>(r->data.get()), r->size) : std::string();
}

}  // namespace

TEST(URLRetriever, FetchesOnAThreadOfItsOwnOrOnAPool) {
  LoopbackHttpServer server;
  server.route("/taf", {200, "TAF EDDM 121100Z"});
  ThreadPool pool(1);
  for (ThreadPool* p : {static_cast<ThreadPool*>(nullptr), &pool}) {
    SCOPED_TRACE(p ? "pool" : "own thread");
    URLRetriever retriever(1.0);
    ASSERT_TRUE(retriever.execute(p, new URLRetriever::URL(server.url("/taf"), limits())));
    ASSERT_TRUE(pollUntilFinished(retriever));
    const auto* r = resultOf(retriever);
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->ok) << r->error;
    EXPECT_EQ(r->httpStatus, 200);
    EXPECT_EQ(text(r), "TAF EDDM 121100Z");
  }
}

TEST(URLRetriever, FailuresCarryNoData) {
  LoopbackHttpServer server;
  server.route("/broken", {503, "<html>try later</html>"});
  LoopbackHttpServer::Response big;
  big.streamBytes = 5000;
  big.declareLength = false;
  server.route("/big", big);

  const struct {
    const char* path;
    long status;
    bool tooLarge;
  } cases[] = {{"/broken", 503, false}, {"/big", 200, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    URLRetriever retriever(1.0);
    ASSERT_TRUE(retriever.execute(nullptr, new URLRetriever::URL(server.url(c.path), limits())));
    ASSERT_TRUE(pollUntilFinished(retriever));
    const auto* r = resultOf(retriever);
    ASSERT_NE(r, nullptr);
    EXPECT_FALSE(r->ok);
    EXPECT_EQ(r->httpStatus, c.status);
    EXPECT_EQ(r->bodyTooLarge, c.tooLarge);
    EXPECT_EQ(r->size, 0u);
    EXPECT_EQ(r->data, nullptr);
    EXPECT_FALSE(r->error.empty());
  }
}

TEST(URLRetriever, AbandonedFetchOfAHungServerEndsInTheBackground) {
  LoopbackHttpServer server;
  LoopbackHttpServer::Response hang;
  hang.hang = true;
  server.route("/hang", hang);

  auto retriever = std::make_unique<URLRetriever>(0.05);
  // The transfer gives up after 3 s: far longer than the abandon time-out.
  ASSERT_TRUE(retriever->execute(nullptr, new URLRetriever::URL(server.url("/hang"), limits(3000))));
  // A second run is refused while the first is under way.
  EXPECT_FALSE(retriever->execute(nullptr, new URLRetriever::URL(server.url("/hang"), limits(3000))));
  waitUntil([&] { return server.requestCount() != 0; });
  ASSERT_EQ(server.requestCount(), 1);

  // Destruction waits the abandon time-out, then leaves the run to its worker.
  ::testing::internal::CaptureStdout();
  const double start = getSecs();
  retriever.reset();
  const double destroyedAfter = getSecs() - start;
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "timoutOccured in parallel function.\n");
  EXPECT_LT(destroyedAfter, 2.5);  // not the transfer's 3 s

  // The worker's transfer gives up at its own time-out and closes the connection.
  EXPECT_TRUE(waitUntil([&] { return server.openConnections() == 0; }));
}
