/*
 * Drives RequestBasedJSONRPC2Client from call to callback, first over a scripted transport in
 * memory, then over HTTPS to a loopback server. A test queues calls with callRemoteProcedure and
 * pumps update(), mostly through deliverUntil; the sender works on another thread, and the
 * Recorder keeps each outcome as text that starts with the caller's own id. The ids on the wire
 * are different ones, which a new client hands out from 0, so scripted answers must name those.
 * The client keeps pointers to its sender and recorders, and can call a recorder even while it is
 * being destroyed, so both are declared before it.
 */
#include "CURLRequestSender.h"
#include "JSONParser.h"
#include "JSONRequest.h"
#include "JSONWriter.h"
#include "LoopbackHttpServer.h"
#include "LoopbackTlsServer.h"
#include "RequestBasedJSONRPC2Client.h"
#include "TempFolder.h"
#include "Timing.h"
#include "WaitUntil.h"
#include "WebTransfer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// Records every outcome it is given, as text, and on which thread.
struct Recorder : public IRemoteProcedureCaller {
  std::vector<std::string> outcomes;
  // Taken when the recorder is built, so a recorder has to be made on the thread that will call
  // update().
  std::thread::id mainThread = std::this_thread::get_id();
  bool onOtherThread = false;

  void OnProcedureResult(IRPCValue* result, uint32_t id) override {
    onOtherThread |= std::this_thread::get_id() != mainThread;
    outcomes.push_back(std::to_string(id) + " result " + convertRPCValueToJSONString(*result, true));
    // The callback owns what it is given: the result here and the error data below, which may be
    // null, are deleted once they are written as text.
    delete result;
  }
  void OnProcedureError(int32_t code, const std::string& message, IRPCValue* data, uint32_t id) override {
    onOtherThread |= std::this_thread::get_id() != mainThread;
    outcomes.push_back(std::to_string(id) + " error " + std::to_string(code) + " " + message +
                       (data ? " " + convertRPCValueToJSONString(*data, true) : ""));
    delete data;
  }
};

// A transport in memory: answers each request body with the next scripted answer (the last one
// repeats), or holds it until released.
struct ScriptedSender : public IRequestSender {
  struct Answer {
    ResponseType type;
    std::string body;
  };
  // Guards what the test and the sending thread share while a request is running; the script is
  // filled in before the first call.
  std::mutex m;
  std::condition_variable cv;
  std::vector<Answer> script;
  std::vector<std::string> bodies;
  bool hold = false;
  // Stays set once abortTransfers() has run, so later requests fail at once too.
  bool aborted = false;

  ResponseType sendRequest(const std::string& toSend, std::string& result) override {
    std::unique_lock<std::mutex> lock(m);
    // Recorded before the wait, so that sent() also counts a request that is still being held.
    bodies.push_back(toSend);
    cv.notify_all();
    cv.wait(lock, [&] { return !hold || aborted; });
    if (aborted || script.empty()) return ERROR_NO_CONNECTION;
    // The current request is already in bodies, so request n takes entry n - 1. With two entries,
    // request 1 takes entry 0, request 2 takes entry 1, and request 3 takes entry 1 again.
    const Answer a = script.size() >= bodies.size() ? script[bodies.size() - 1] : script.back();
    result = a.body;
    return a.type;
  }
  // Wakes a held sendRequest, which then returns ERROR_NO_CONNECTION even though hold is still
  // true.
  void abortTransfers() override {
    std::lock_guard<std::mutex> lock(m);
    aborted = true;
    cv.notify_all();
  }
  void release() {
    std::lock_guard<std::mutex> lock(m);
    hold = false;
    cv.notify_all();
  }
  size_t sent() {
    std::lock_guard<std::mutex> lock(m);
    return bodies.size();
  }
};

std::vector<IRPCValue*> params(std::initializer_list<const char*> texts) {
  std::vector<IRPCValue*> v;
  for (const char* t : texts) v.push_back(createRPCValue(t));
  return v;
}

// Calls update() until the recorder holds `n` outcomes.
bool deliverUntil(IRPC& client, Recorder& r, size_t n) {
  // The count covers all outcomes since the recorder was made, so a test with a second round of
  // calls waits for the sum, such as 2 and then 5.
  return waitUntil([&] {
    client.update();
    return r.outcomes.size() >= n;
  });
}

// The id is the one on the wire, and the result is pasted in as JSON, so a string has to bring its
// own quotes.
std::string answer(int id, const std::string& result) {
  return "{\"jsonrpc\": \"2.0\", \"id\": " + std::to_string(id) + ", \"result\": " + result + "}";
}

}  // namespace

TEST(RequestBasedJSONRPC2Client, RequestTextsAndBatches) {
  EXPECT_EQ(makeJSONRPCRequest("m", {}, 7, false), "{\"jsonrpc\": \"2.0\", \"method\": \"m\", \"params\": [], \"id\": 7}\n");
  // Kept in a unique_ptr because makeJSONRPCRequest only reads its parameters and leaves freeing
  // them to the caller.
  std::unique_ptr<IRPCValue> x(createRPCValue("x"));
  EXPECT_EQ(makeJSONRPCRequest("m", {x.get()}, 7, false),
            "{\"jsonrpc\": \"2.0\", \"method\": \"m\", \"params\": [\"x\"], \"id\": 7}\n");

  ScriptedSender sender;
  // One body carries both answers as two objects back to back, with no array or separator around
  // them; the client has to split them itself.
  sender.script = {{IRequestSender::SUCCESS, answer(0, "1") + answer(1, "2")}};
  Recorder r;
  {
    RequestBasedJSONRPC2Client client(&sender, 1, false);
    client.callRemoteProcedure("a", params({"x"}), &r, 5, true);
    client.callRemoteProcedure("note", params({"n\n"}), nullptr, 0, true);  // no caller: no id
    client.callRemoteProcedure("b", {}, &r, 6, true);
    ASSERT_TRUE(deliverUntil(client, r, 2));
  }
  ASSERT_EQ(sender.bodies.size(), 1u);  // one POST for the frame's calls
  // The note uses up no id, so the calls around it carry 0 and 1. The line break in its parameter
  // is expected in the body as it is, so one request can span two lines.
  EXPECT_EQ(sender.bodies[0],
            "{\"jsonrpc\": \"2.0\", \"method\": \"a\", \"params\": [\"x\"], \"id\": 0}\n"
            "{\"jsonrpc\": \"2.0\", \"method\": \"note\", \"params\": [\"n\n\"]}\n"
            "{\"jsonrpc\": \"2.0\", \"method\": \"b\", \"params\": [], \"id\": 1}\n");
  // The wire ids 0 and 1 are turned back into the callers' own 5 and 6.
  EXPECT_EQ(r.outcomes, (std::vector<std::string>{"5 result 1", "6 result 2"}));
  EXPECT_FALSE(r.onOtherThread);
}

TEST(RequestBasedJSONRPC2Client, EveryCallEndsOnce) {
  const std::string error = "{\"jsonrpc\": \"2.0\", \"id\": 0, \"error\": {\"code\": -5, \"message\": \"no\", \"data\": [1]}}";
  struct Case {
    const char* name;
    std::vector<ScriptedSender::Answer> script;
    // How many requests the transport must have seen. The client below is built with 1, which
    // allows one more try after a failed connection: 2 in all.
    size_t posts;
    std::string outcome;
  };
  // Each case has a new client, so its call is id 0 on the wire, and answers to ids 1 and 5 belong
  // to no open call. They are passed over, and a call still open at the end of the body gets the
  // bad response error. The "tried twice" script has a single entry, which the sender repeats for
  // the second request.
  const Case cases[] = {
      {"an error with data", {{IRequestSender::SUCCESS, error}}, 1, "3 error -5 no [1]"},
      {"tried twice", {{IRequestSender::ERROR_NO_CONNECTION, ""}}, 2, "3 error -32603 Sending of request unsuccessful."},
      {"a second try that works", {{IRequestSender::ERROR_NO_CONNECTION, ""}, {IRequestSender::SUCCESS, answer(0, "7")}}, 2,
       "3 result 7"},
      {"no retry of a bad response", {{IRequestSender::ERROR_BAD_RESPONSE, ""}}, 1, "3 error -32603 Bad response from server."},
      {"junk between answers", {{IRequestSender::SUCCESS, "xyz" + answer(5, "0") + "xyz" + answer(0, "[true]") + "{\"a\""}}, 1,
       "3 result [true]"},
      {"unanswered", {{IRequestSender::SUCCESS, answer(1, "0")}}, 1, "3 error -32603 Bad response from server."},
      {"empty body", {{IRequestSender::SUCCESS, ""}}, 1, "3 error -32603 Bad response from server."},
      {"result and error", {{IRequestSender::SUCCESS, "{\"id\": 0, \"result\": 1, \"error\": {\"code\": 1, \"message\": \"m\"}}"}}, 1,
       "3 error -32603 Bad response from server."},
      {"error without code", {{IRequestSender::SUCCESS, "{\"id\": 0, \"error\": {\"message\": \"m\"}}"}}, 1,
       "3 error -32603 Bad response from server."},
      {"neither result nor error", {{IRequestSender::SUCCESS, "{\"id\": 0}"}}, 1, "3 error -32603 Bad response from server."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedSender sender;
    sender.script = c.script;
    Recorder r;
    RequestBasedJSONRPC2Client client(&sender, 1, false);
    client.callRemoteProcedure("m", params({"x"}), &r, 3, true);
    ASSERT_TRUE(deliverUntil(client, r, 1));
    // Nothing more comes: a later frame delivers nothing twice.
    client.update();
    EXPECT_EQ(r.outcomes, std::vector<std::string>{c.outcome});
    EXPECT_EQ(sender.sent(), c.posts);
  }
}

TEST(RequestBasedJSONRPC2Client, AHostileBodyWritesOneLogLine) {
  // JSONParser refuses the 513th nested bracket. A loop that resets it after each error would meet
  // about 194 errors in the opening brackets alone (100000 / 513), so a log line for each would
  // flood the log.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  // Complete values that are no answers, and a word that is no JSON, surround the one real answer,
  // which must still be delivered.
  const std::string many = "[1] 2 \"three\" xyz " + answer(0, "4") + " [5]";
  for (const std::string& body : {deep, many}) {
    ScriptedSender sender;
    sender.script = {{IRequestSender::SUCCESS, body}};
    Recorder r;
    RequestBasedJSONRPC2Client client(&sender, 1, false);
    testing::internal::CaptureStderr();
    client.callRemoteProcedure("m", params({"x"}), &r, 3, true);
    // Kept in a variable and asserted only after the capture has ended: an ASSERT that returned
    // from here would leave stderr captured.
    const bool delivered = deliverUntil(client, r, 1);
    const std::string logged = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(delivered);
    EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1) << logged.substr(0, 400);
    EXPECT_EQ(r.outcomes, std::vector<std::string>{body == deep ? "3 error -32603 Bad response from server."
                                                                 : "3 result 4"});
  }
}

TEST(RequestBasedJSONRPC2Client, IdsAreReusedFirstInFirstOut) {
  ScriptedSender sender;
  sender.script = {{IRequestSender::SUCCESS, answer(0, "0") + answer(1, "1")},
                   {IRequestSender::SUCCESS, answer(0, "2") + answer(1, "3") + answer(2, "4")}};
  Recorder r;
  RequestBasedJSONRPC2Client client(&sender, 0, false);
  client.callRemoteProcedure("m", {}, &r, 10, true);
  client.callRemoteProcedure("m", {}, &r, 11, true);
  ASSERT_TRUE(deliverUntil(client, r, 2));
  // Ids 0 and 1 are free again, in that order, so these three calls take 0, 1 and a new 2. If the
  // id freed last were used first, call 12 would go out as id 1 and get result 3 instead of 2.
  client.callRemoteProcedure("m", {}, &r, 12, true);
  client.callRemoteProcedure("m", {}, &r, 13, true);
  client.callRemoteProcedure("m", {}, &r, 14, true);
  ASSERT_TRUE(deliverUntil(client, r, 5));
  // The text spans the end of one request and the whole of the next, which pins the order of ids 0
  // and 1 as well as their presence.
  EXPECT_NE(sender.bodies[1].find("\"id\": 0}\n{\"jsonrpc\": \"2.0\", \"method\": \"m\", \"params\": [], \"id\": 1}\n"),
            std::string::npos);
  EXPECT_NE(sender.bodies[1].find("\"id\": 2}"), std::string::npos);
  EXPECT_EQ(r.outcomes, (std::vector<std::string>{"10 result 0", "11 result 1", "12 result 2", "13 result 3", "14 result 4"}));
}

TEST(RequestBasedJSONRPC2Client, CallsOpenTwoMinutesEndAndLateAnswersAreDropped) {
  // With a clock set by hand, the two minutes pass without any waiting.
  setTestClock(1000.0);
  ScriptedSender sender;
  sender.hold = true;
  sender.script = {{IRequestSender::SUCCESS, answer(0, "\"late\"")}, {IRequestSender::SUCCESS, answer(1, "\"next\"")}};
  Recorder r;
  {
    RequestBasedJSONRPC2Client client(&sender, 0, false);
    client.callRemoteProcedure("slow", {}, &r, 4, true);
    client.update();
    // The request has to reach the transport before the clock moves, so that the call that runs
    // out is one in flight and not one still queued.
    ASSERT_TRUE(waitUntil([&] { return sender.sent() == 1; }));
    // At 119.9 seconds the call is still open; the further 0.1 below makes 120, and the next
    // update() ends it.
    advanceTestClock(119.9);
    client.update();
    EXPECT_TRUE(r.outcomes.empty());
    advanceTestClock(0.1);
    client.update();
    EXPECT_EQ(r.outcomes, std::vector<std::string>{"4 error -32603 Sending of request unsuccessful."});

    // The id stays taken until the late answer is back, and that answer reaches nobody.
    sender.release();
    // This is the second request, so it gets the script's second entry, which names id 1. Had id 0
    // been handed out again, "late" could be taken for this call's result.
    client.callRemoteProcedure("next", {}, &r, 5, true);
    ASSERT_TRUE(deliverUntil(client, r, 2));
    client.update();
    EXPECT_EQ(r.outcomes, (std::vector<std::string>{"4 error -32603 Sending of request unsuccessful.",
                                                    "5 result \"next\""}));
  }
  // The clock is shared state and would otherwise stay set for tests that run later.
  clearTestClock();
  EXPECT_NE(sender.bodies[1].find("\"id\": 1}"), std::string::npos);  // not the late call's id
}

TEST(RequestBasedJSONRPC2Client, CallbacksRunOnlyInUpdate) {
  ScriptedSender sender;
  sender.script = {{IRequestSender::SUCCESS, answer(0, "1")}};
  Recorder r;
  RequestBasedJSONRPC2Client client(&sender, 0, false);
  client.callRemoteProcedure("m", {}, &r, 1, true);
  client.update();
  ASSERT_TRUE(waitUntil([&] { return sender.sent() == 1; }));
  // The answer may be ready by now, but nothing has called update() since the request went out, so
  // it must still be undelivered.
  EXPECT_TRUE(r.outcomes.empty());
  ASSERT_TRUE(deliverUntil(client, r, 1));
  EXPECT_FALSE(r.onOtherThread);
}

TEST(RequestBasedJSONRPC2Client, ARemovedCallerIsNeverCalledAndOpenCallsEndAtExit) {
  ScriptedSender sender;
  sender.hold = true;
  sender.script = {{IRequestSender::SUCCESS, answer(0, "1") + answer(1, "2")}};
  Recorder gone, open;
  {
    RequestBasedJSONRPC2Client client(&sender, 0, false);
    client.callRemoteProcedure("m", {}, &gone, 1, true);
    client.callRemoteProcedure("m", {}, &open, 2, true);
    client.update();
    ASSERT_TRUE(waitUntil([&] { return sender.sent() == 1; }));
    // Removed while its call is in flight. The sender is never released, so the scripted answers
    // are not used and the transfer ends only through the abort.
    client.removeProcedureCaller(&gone);
  }  // the transfer is aborted, the open call ends
  EXPECT_TRUE(gone.outcomes.empty());
  // No update() follows the removal, so this callback comes from the client's destructor.
  EXPECT_EQ(open.outcomes, std::vector<std::string>{"2 error -32603 Sending of request unsuccessful."});
}

// --- Over HTTPS to a loopback JSON-RPC server

namespace {

// The TLS server is given the port of the plain HTTP server and passes requests on to it, so
// http.bodies() shows what came through TLS. Members are destroyed in reverse order: tls goes
// first, before the server and the folder it was built with.
struct LoopbackRpcService {
  TempFolder folder;
  LoopbackHttpServer http;
  std::unique_ptr<LoopbackTlsServer> tls;

  LoopbackRpcService() {
    // Answers every call of a body with its method name as the result.
    http.handle("/rpc", [](const std::string& body) {
      LoopbackHttpServer::Response response;
      response.contentType = "application/json";
      JSONParser p;
      for (size_t i = 0; i < body.size(); ++i) {
        // A body holds several requests in a row, so the parser is reset after each value and each
        // error and goes on with the next character.
        const IJSONParser::State s = p.parse(body[i], i + 1 < body.size() ? body[i + 1] : '\0');
        if (s == IJSONParser::ERROR) p.reset();
        if (s != IJSONParser::SUCCESS) continue;
        std::unique_ptr<IRPCValue> v(p.stealResult());
        p.reset();
        // The cast is unchecked and relies on each value being an object, as the client's requests
        // are.
        auto& call = static_cast<ObjectValue&>(*v);
        auto* id = getObjectField<IntegerValue>(call, "id");
        auto* method = getObjectField<StringValue>(call, "method");
        // A call without an id gets no answer. The method name is quoted and escaped here because
        // answer() pastes its result in as JSON.
        if (id && method) response.body += answer(int(id->value), escapeAndQuoteJSONString(method->value, true)) + "\n";
      }
      return response;
    });
    tls.reset(new LoopbackTlsServer(folder.path(), "loopback", "IP:127.0.0.1", http.port()));
  }
};

std::vector<std::string> callOnce(const std::string& url, size_t expectedOutcomes = 2) {
  CURLRequestSender sender(url);
  Recorder r;
  RequestBasedJSONRPC2Client client(&sender, 1, false);
  client.callRemoteProcedure("first", params({"x"}), &r, 1, true);
  client.callRemoteProcedure("second", {}, &r, 2, true);
  // An EXPECT, because a failing ASSERT returns without a value and so cannot be used in a
  // function that returns one.
  EXPECT_TRUE(deliverUntil(client, r, expectedOutcomes));
  return r.outcomes;
}

}  // namespace

TEST(RequestBasedJSONRPC2Client, OverHttps) {
  LoopbackRpcService service;
  ASSERT_TRUE(service.tls->running()) << service.tls->problem();
  const std::string url = service.tls->url("/rpc");

  // Not trusted: refused (and tried twice) before anything reaches the server.
  EXPECT_EQ(callOnce(url), (std::vector<std::string>{"1 error -32603 Sending of request unsuccessful.",
                                                      "2 error -32603 Sending of request unsuccessful."}));
  EXPECT_EQ(service.http.bodies().size(), 0u);

  // This setting lies outside the sender and holds from here on, which is why the test sets it
  // again at its end.
  setTrustedCertificateFileForTests(service.tls->certificatePath());
  EXPECT_EQ(callOnce(url), (std::vector<std::string>{"1 result \"first\"", "2 result \"second\""}));
  // One body in all: the untrusted attempts left none, and both calls share one POST.
  ASSERT_EQ(service.http.bodies().size(), 1u);
  EXPECT_EQ(service.http.bodies()[0],
            "{\"jsonrpc\": \"2.0\", \"method\": \"first\", \"params\": [\"x\"], \"id\": 0}\n"
            "{\"jsonrpc\": \"2.0\", \"method\": \"second\", \"params\": [], \"id\": 1}\n");
  EXPECT_NE(service.http.lastRequest().find("Content-Type: application/json"), std::string::npos);

  // Plain http and no endpoint: nothing is sent, the calls fail at once.
  EXPECT_EQ(callOnce(service.http.url("/rpc"))[0], "1 error -32603 Sending of request unsuccessful.");
  EXPECT_EQ(callOnce("")[0], "1 error -32603 Sending of request unsuccessful.");
  // The plain address belongs to the same server that answered above, so an unchanged count shows
  // that the client held the request back.
  EXPECT_EQ(service.http.bodies().size(), 1u);
  setTrustedCertificateFileForTests("");
}

TEST(RequestBasedJSONRPC2Client, BadAnswersOverHttps) {
  LoopbackRpcService service;
  ASSERT_TRUE(service.tls->running()) << service.tls->problem();
  setTrustedCertificateFileForTests(service.tls->certificatePath());
  LoopbackHttpServer::Response html{200, "<html>" + answer(0, "1") + "</html>"};
  html.contentType = "text/html";
  service.http.route("/html", html);
  LoopbackHttpServer::Response huge;
  huge.contentType = "application/json";
  // One byte over the limit, and with no length declared below, so the client can notice only by
  // counting what arrives.
  huge.streamBytes = CURLRequestSender::MAX_RESPONSE_BYTES + 1;
  huge.declareLength = false;
  service.http.route("/huge", huge);

  for (const char* path : {"/html", "/huge"}) {
    SCOPED_TRACE(path);
    // Bodies add up over both paths, so the check compares with the count before. The client in
    // callOnce may try twice, and a retry would show as before + 2.
    const size_t before = service.http.bodies().size();
    EXPECT_EQ(callOnce(service.tls->url(path))[1], "2 error -32603 Bad response from server.");
    EXPECT_EQ(service.http.bodies().size(), before + 1);  // no retry
  }

  // A trusted certificate for another name is refused.
  LoopbackTlsServer elsewhere(service.folder.path(), "elsewhere", "DNS:elsewhere.invalid", service.http.port());
  ASSERT_TRUE(elsewhere.running()) << elsewhere.problem();
  // With this certificate itself trusted, the name in it is what is left to refuse.
  setTrustedCertificateFileForTests(elsewhere.certificatePath());
  const size_t before = service.http.bodies().size();
  EXPECT_EQ(callOnce(elsewhere.url("/rpc"))[0], "1 error -32603 Sending of request unsuccessful.");
  // This TLS server passes requests to the same HTTP server, so an unchanged count shows that
  // nothing got through.
  EXPECT_EQ(service.http.bodies().size(), before);
  setTrustedCertificateFileForTests("");
}
