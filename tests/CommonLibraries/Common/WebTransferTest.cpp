/*
 * Runs the program's libcurl layer against servers on the loopback interface and checks status,
 * curl code, body, error text and elapsed time. The single-transfer tests register routes, call
 * fetchURL with a set of limits and inspect the returned result. The multi tests build easy
 * handles by hand, each writing into a string owned by the test, and pass them to runMulti, which
 * drives them to their end and then releases them. Routes must be registered before the request
 * that needs them.
 */
#include "TempFolder.h"
#include "WebTransfer.h"

#include "CurlTestEnvironment.h"
#include "LoopbackHttpServer.h"
#include "LoopbackTlsServer.h"
#include "RefusingTcpPort.h"
#include "Timing.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Copies by length, so a zero byte in a body does not cut the string short.
std::string text(const std::vector<unsigned char>& v) {
  return std::string(v.begin(), v.end());
}

// Bounds that a loopback transfer meets easily, even on a loaded machine.
TransferLimits roomyLimits() {
  TransferLimits limits;
  limits.connectTimeoutMs = 10000;
  limits.totalTimeoutMs = 20000;
  limits.maxBodyBytes = 100000;
  return limits;
}

// For transfers that are meant to run into their time-out.
TransferLimits shortLimits() {
  // The connect limit stays at 10000 ms, above the new total of 700 ms, so the total is the bound
  // that ends a hung transfer.
  TransferLimits limits = roomyLimits();
  limits.totalTimeoutMs = 700;
  return limits;
}

// libcurl may deliver one body in several calls, so each call appends. Returning any count other
// than size * nmemb would make libcurl abort the transfer with a write error.
size_t collect(char* ptr, size_t size, size_t nmemb, void* userdata) {
  static_cast<std::string*>(userdata)->append(ptr, size * nmemb);
  return size * nmemb;
}

// An easy handle with the program's options that writes into `sink`.
CURL* makeTransfer(const std::string& url, std::string* sink, const TransferLimits& limits) {
  // The caller receives the handle and must release it; here runMulti does so. libcurl copies the
  // URL string, so a temporary is fine, but it keeps only the pointer to `sink`, which must
  // outlive the transfer.
  CURL* h = curl_easy_init();
  EXPECT_TRUE(setSecureTransferOptions(h, limits));
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, sink);
  return h;
}

// What one blocking run yields: its return value, all it printed to stdout, and its wall-clock
// duration.
struct MultiRun {
  bool result;
  std::string out;
  double seconds;
};

// Takes over the easy handles: they are cleaned up before it returns and must not be used
// afterwards. An empty list gives a multi handle without transfers.
MultiRun runMulti(const std::vector<CURL*>& handles) {
  CURLM* multi = curl_multi_init();
  for (CURL* h : handles) curl_multi_add_handle(multi, h);
  ::testing::internal::CaptureStdout();
  const double start = getSecs();
  const bool result = performMultiBlocking(multi);
  const double seconds = getSecs() - start;
  std::string out = ::testing::internal::GetCapturedStdout();
  for (CURL* h : handles) {
    // libcurl wants an easy handle taken out of the multi handle before it is cleaned up, and the
    // multi handle released last.
    curl_multi_remove_handle(multi, h);
    curl_easy_cleanup(h);
  }
  curl_multi_cleanup(multi);
  return {result, out, seconds};
}

}  // namespace

TEST(WebTransfer, FetchReturnsTheBodyOfASuccessfulAnswer) {
  LoopbackHttpServer server;
  server.route("/metar", {200, "EDDF 121250Z 24008KT CAVOK"});
  // A 204 answer has no body, which shows that an empty body alone does not count as a failure.
  server.route("/empty", {204, ""});

  WebFetchResult r = fetchURL(server.url("/metar"), roomyLimits());
  EXPECT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.httpStatus, 200);
  EXPECT_EQ(text(r.body), "EDDF 121250Z 24008KT CAVOK");
  // Checked before the second fetch, while the request for /metar is still the latest one.
  EXPECT_NE(server.lastRequest().find("User-Agent: libcurl-agent/1.0\r\n"), std::string::npos);

  r = fetchURL(server.url("/empty"), roomyLimits());
  EXPECT_TRUE(r.ok) << r.error;
  EXPECT_TRUE(r.body.empty());
}

TEST(WebTransfer, ErrorStatusesAndFailedConnectionsAreFailuresWithoutBody) {
  LoopbackHttpServer server;
  server.route("/broken", {500, "<html>internal error</html>"});
  server.route("/moved", {301, "go elsewhere"});
  RefusingTcpPort refusing;
  // Status 0 stands for transfers that never got an HTTP answer. CURLE_OK beside a 404, 500 or 301
  // means the transfer itself worked and the status alone makes it a failure.
  const struct {
    std::string url;
    long status;
    CURLcode code;
  } cases[] = {
      {server.url("/missing"), 404, CURLE_OK},
      {server.url("/broken"), 500, CURLE_OK},
      // Redirects are not followed: an answer that is not the resource is not a success.
      {server.url("/moved"), 301, CURLE_OK},
      {"http://127.0.0.1:" + std::to_string(refusing.port()) + "/", 0, CURLE_COULDNT_CONNECT},
      // Only http and https are allowed.
      {"file:///etc/hostname", 0, CURLE_UNSUPPORTED_PROTOCOL},
      {"ftp://127.0.0.1:" + std::to_string(server.port()) + "/", 0, CURLE_UNSUPPORTED_PROTOCOL},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    const WebFetchResult r = fetchURL(c.url, roomyLimits());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.httpStatus, c.status);
    EXPECT_EQ(r.curlCode, c.code);
    // The 500 and 301 routes do send text, so this proves that an error page is not handed on as
    // if it were the resource.
    EXPECT_TRUE(r.body.empty());
    EXPECT_FALSE(r.error.empty());
  }
}

TEST(WebTransfer, HungServerEndsAtTheTotalTimeOut) {
  LoopbackHttpServer server;
  LoopbackHttpServer::Response hang;
  hang.hang = true;
  server.route("/hang", hang);

  const double start = getSecs();
  const WebFetchResult r = fetchURL(server.url("/hang"), shortLimits());
  const double took = getSecs() - start;
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.curlCode, CURLE_OPERATION_TIMEDOUT);
  // Slightly below the 0.7 s limit to allow for clock differences, yet high enough to rule out a
  // transfer that failed at once.
  EXPECT_GE(took, 0.6);
  EXPECT_LT(took, 30.0);  // kept, not taken for "forever"
  // One request in total: a timed-out fetch is not repeated.
  EXPECT_EQ(server.requestCount(), 1);
}

TEST(WebTransfer, BodiesAboveTheCapAreRefused) {
  LoopbackHttpServer server;
  // The cap in roomyLimits is 100000 bytes. 100001 is one byte too many, 300000 exceeds it without
  // an announced length, so the excess shows only while receiving, and exactly 100000 must still
  // pass: the cap is inclusive.
  const auto stream = [](uint64_t n, bool declared) {
    LoopbackHttpServer::Response r;
    r.streamBytes = n;
    r.declareLength = declared;
    return r;
  };
  server.route("/declared", stream(100001, true));
  server.route("/undeclared", stream(300000, false));
  server.route("/exact", stream(100000, false));

  for (const char* path : {"/declared", "/undeclared"}) {
    SCOPED_TRACE(path);
    const WebFetchResult r = fetchURL(server.url(path), roomyLimits());
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.bodyTooLarge);
    EXPECT_TRUE(r.body.empty());
  }
  const WebFetchResult r = fetchURL(server.url("/exact"), roomyLimits());
  EXPECT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.body.size(), 100000u);
}

TEST(WebTransfer, HttpsPeersMustProveTheirIdentity) {
  TempFolder folder;
  const std::string dir = folder.path();
  {
    LoopbackTlsServer selfSigned(dir, "loopback", "IP:127.0.0.1");
    LoopbackTlsServer wrongName(dir, "elsewhere", "DNS:elsewhere.invalid");
    ASSERT_TRUE(selfSigned.running()) << selfSigned.problem();
    ASSERT_TRUE(wrongName.running()) << wrongName.problem();

    // A certificate the system does not trust is refused.
    WebFetchResult r = fetchURL(selfSigned.url(), roomyLimits());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.curlCode, CURLE_PEER_FAILED_VERIFICATION) << r.error;
    EXPECT_TRUE(r.body.empty());

    // Trusted, the same server answers: the refusal was the certificate check.
    setTrustedCertificateFileForTests(selfSigned.certificatePath());
    // The trusted file stays in force for later fetches, so the order of steps matters: the
    // refusal above has to be checked before any file is set.
    r = fetchURL(selfSigned.url(), roomyLimits());
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_NE(text(r.body).find("<HTML>"), std::string::npos);

    // A trusted certificate issued for another name is refused.
    setTrustedCertificateFileForTests(wrongName.certificatePath());
    r = fetchURL(wrongName.url(), roomyLimits());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.curlCode, CURLE_PEER_FAILED_VERIFICATION) << r.error;
    setTrustedCertificateFileForTests("");
  }
}

TEST(WebTransfer, MultiWithoutTransfersReturnsAtOnce) {
  // Even with nothing to do, the call succeeds and prints its count line once.
  const MultiRun run = runMulti({});
  EXPECT_TRUE(run.result);
  EXPECT_EQ(run.out, "runningHandles: 0\n");
}

TEST(WebTransfer, MultiDrivesEveryTransferAndReportsAnyFailure) {
  LoopbackHttpServer server;
  server.route("/a", {200, "first"});
  LoopbackHttpServer::Response big;
  // Below the 100000 byte cap, but more than libcurl passes to a write callback at once, so
  // `collect` has to join several pieces.
  big.streamBytes = 90000;
  server.route("/b", big);
  LoopbackHttpServer::Response hang;
  hang.hang = true;
  server.route("/hang", hang);

  std::string a, b;
  MultiRun run = runMulti({makeTransfer(server.url("/a"), &a, roomyLimits()),
                           makeTransfer(server.url("/b"), &b, roomyLimits())});
  EXPECT_TRUE(run.result);
  // The exact match means the count is printed once, not again as transfers finish.
  EXPECT_EQ(run.out, "runningHandles: 2\n");
  EXPECT_EQ(a, "first");
  EXPECT_EQ(b.size(), 90000u);

  std::string c, missing;
  run = runMulti({makeTransfer(server.url("/a"), &c, roomyLimits()),
                  makeTransfer(server.url("/missing"), &missing, roomyLimits())});
  // One 404 makes the whole run false, yet the other transfer still completes and its body arrives
  // in full.
  EXPECT_FALSE(run.result);
  EXPECT_EQ(c, "first");

  // A hung transfer ends at its own time-out, and the wait in between is not a busy loop.
  std::string h;
  clock_t cpuStart = clock();
  run = runMulti({makeTransfer(server.url("/hang"), &h, shortLimits())});
  // clock() counts processor time, not elapsed time. Spinning through the 0.7 s wait would use
  // about 0.7 s and break the 0.5 s bound below; a sleeping wait uses next to none.
  const double cpu = double(clock() - cpuStart) / CLOCKS_PER_SEC;
  EXPECT_FALSE(run.result);
  EXPECT_GE(run.seconds, 0.6);
  EXPECT_LT(run.seconds, 30.0);
  EXPECT_LT(cpu, 0.5);
}
