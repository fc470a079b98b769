/*
 * Runs a JSON-RPC 2.0 client against a raw TCP socket on loopback that each test plays as the
 * peer, so the exact bytes in both directions are under control. The client makes progress on the
 * test's thread through update(), which the helpers call in a loop until a condition holds. A test
 * first connects, then lets the peer read a request before sending the answer, and finally pumps
 * until the callbacks have recorded it. Text read by the peer accumulates across calls, so tests
 * that wait for the same text again must clear it in between.
 */
#include "IPv4Address.h"
#include "IPv4TCPSocket.h"
#include "JSONRPC2Client.h"
#include "JSONWriter.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// The largest period that fits, used as the default because several tests look at the sent text,
// and one compares all of it; a ping in between would upset that.
constexpr uint32_t NO_PINGS = 0xFFFFFFFFu;

// Linux lists one directory per thread of the process here. A thread can end between the listing
// and the check, so entries that have vanished are not counted.
size_t threadCount() {
  size_t n = 0;
  for (const auto& e : std::filesystem::directory_iterator("/proc/self/task"))
    n += e.exists() ? 1 : 0;
  return n;
}

// Every answer, as text, in the order delivered.
struct Answers : public IRemoteProcedureCaller {
  std::vector<std::string> got;
  void OnProcedureResult(IRPCValue* result, uint32_t id) override {
    // The id is the one the caller passed to callRemoteProcedure, not the one on the wire: a call
    // made with 40 and sent as id 2 is recorded as "40 ...".
    got.push_back(std::to_string(id) + " " + convertRPCValueToJSONString(*result, true));
    // The result belongs to the callback, which has to delete it once its text is taken.
    delete result;
  }
  void OnProcedureError(int32_t code, const std::string& message, IRPCValue* data,
                        uint32_t id) override {
    got.push_back(std::to_string(id) + " error " + std::to_string(code) + " " + message);
    delete data;
  }
};

// A local procedure the peer calls: adds its integer parameters.
struct Sum : public IRemoteProcedureCallReceiver {
  int calls = 0;
  IRPCValue* callProcedure(const std::string&, const std::vector<IRPCValue*>& params) override {
    ++calls;
    long total = 0;
    for (IRPCValue* v : params) {
      if (v->getType() == IRPCValue::INTEGER) total += static_cast<IntegerValue*>(v)->value;
    }
    // The new value is handed over to whoever made the call, while the parameters are only read
    // here and not deleted.
    return new IntegerValue(total);
  }
};

// The client connected to a peer on loopback that the test plays by hand.
class JSONRPC2ClientTest : public ::testing::Test {
 protected:
  // The assertions in here leave only this function, so tests wrap the call in
  // ASSERT_NO_FATAL_FAILURE to stop when there is no connection.
  void connect(uint32_t pingPeriod = NO_PINGS) {
    listener = std::make_unique<IPv4TCPSocket>();
    // Port 0 lets the system pick a free port, which getsockname reads back below. Tests running
    // side by side then do not compete for a fixed one.
    ASSERT_TRUE(listener->bind(0, false));
    ASSERT_TRUE(listener->listen(1));
    sockaddr_in a{};
    socklen_t len = sizeof(a);
    getsockname(listener->getSocketHandle(), reinterpret_cast<sockaddr*>(&a), &len);
    client.connect(IPv4Address("127.0.0.1", ntohs(a.sin_port)), pingPeriod, HANG_GUARD_MS,
                   HANG_GUARD_MS, nullptr);
    peer.reset(listener->accept(HANG_GUARD_MS, nullptr));
    ASSERT_NE(peer, nullptr);
    ASSERT_TRUE(waitUntil([&] {
      client.update();
      return client.getState() == IRPCClient::CONNECTED;
    }));
  }

  // Pumps the client until the peer has read `needle`; returns all the peer read so far.
  std::string peerReads(const std::string& needle) {
    // The outcome of the wait is not checked: after a timeout the text so far is returned, and it
    // is up to the caller's own checks to notice what is absent.
    waitUntil([&] {
      client.update();
      char buf[4096];
      const uint32_t n = peer->recv(buf, sizeof(buf), false);
      fromClient.append(buf, n);
      return fromClient.find(needle) != std::string::npos;
    });
    return fromClient;
  }

  // The peer's bytes in pieces, each piece read by the client before the next goes out.
  void peerSends(const std::vector<std::string>& pieces) {
    for (const std::string& piece : pieces) {
      // Handles what is already waiting before the receive time is noted, so that the change
      // awaited below comes from this piece.
      client.update();
      const double before = client.getLastReceiveTime();
      ASSERT_TRUE(peer->send(piece.data(), uint32_t(piece.size())));
      // Waiting for each piece to arrive keeps TCP from merging it with the next, which is what
      // makes the split positions in the tests real. It shows only that bytes were read, so tests
      // still wait for the answer itself.
      ASSERT_TRUE(waitUntil([&] {
        client.update();
        return client.getLastReceiveTime() != before;
      }));
    }
  }

  void updateUntil(const std::function<bool()>& done) {
    ASSERT_TRUE(waitUntil([&] {
      client.update();
      return done();
    }));
  }

  std::unique_ptr<IPv4TCPSocket> listener;
  std::unique_ptr<IPv4TCPSocket> peer;
  JSONRPC2Client client{false};
  std::string fromClient;
  Answers answers;
};

// The result is inserted as raw JSON text, so a string has to bring its own quotes, as in
// "\"ok\"".
std::string answer(const std::string& result, int id) {
  return "{\"jsonrpc\": \"2.0\", \"result\": " + result + ", \"id\": " + std::to_string(id) + "}";
}

TEST_F(JSONRPC2ClientTest, FramesValuesSplitOverReadsAndIgnoresBracketsInStrings) {
  ASSERT_NO_FATAL_FAILURE(connect());
  const struct {
    std::vector<std::string> pieces;
    const char* result;
  } cases[] = {
      {{"{\"jsonrpc\": \"2.0\", \"res", "ult\": [1, {\"a\"", ": 2}], \"id\": 2}"}, "[1,{\"a\":2}]"},
      // An escaped quote does not end the string; the brackets after it are text.
      {{"{\"jsonrpc\": \"2.0\", \"result\": \"x\\\"}", "]{[\", \"id\": 2}"}, "\"x\\\"}]{[\""},
      // An escaped backslash, then the quote that really ends the string.
      {{"{\"jsonrpc\": \"2.0\", \"result\": \"\\\\\"", ", \"id\": 2}", "\n"}, "\"\\\\\""},
      // A batch: both answers of one array.
      {{"[{\"jsonrpc\": \"2.0\", \"result\": 1, \"id\": 2},",
        " {\"jsonrpc\": \"2.0\", \"result\": 2, \"id\": 3}]"},
       nullptr},
  };
  for (const auto& c : cases) {
    answers.got.clear();
    // The request goes out with id 2 in every round, because the answer of the round before has
    // freed it again. The last case makes a second call, which gets id 3.
    ASSERT_TRUE(client.callRemoteProcedure("m", {}, &answers, 40, true));
    if (!c.result) {
      ASSERT_TRUE(client.callRemoteProcedure("m", {}, &answers, 41, true));
    }
    peerReads(c.result ? "\"id\": 2}" : "\"id\": 3}");
    peerSends(c.pieces);
    const std::vector<std::string> expected =
        c.result ? std::vector<std::string>{std::string("40 ") + c.result}
                 : std::vector<std::string>{"40 1", "41 2"};
    // Waiting for at least the expected number lets the comparison below also report answers that
    // were delivered in excess.
    updateUntil([&] { return answers.got.size() >= expected.size(); });
    EXPECT_EQ(answers.got, expected) << c.pieces[0];
    // Without this, the next round would find "id": 2} in the old text and could answer before its
    // request was sent.
    fromClient.clear();
  }
}

TEST_F(JSONRPC2ClientTest, GivesIdsFromTwoAndReusesTheLastFreed) {
  ASSERT_NO_FATAL_FAILURE(connect());
  client.callRemoteProcedure("a", {}, &answers, 1, true);
  client.callRemoteProcedure("b", {new IntegerValue(5)}, &answers, 2, true);
  EXPECT_NE(peerReads("\"method\": \"b\", \"params\": [5], \"id\": 3}\n")
                .find("\"method\": \"a\", \"params\": [], \"id\": 2}\n"),
            std::string::npos);
  // Request b, with id 3, is answered before a. That frees 3 while 2 is still in use, so c must
  // get 3 again.
  peerSends({answer("\"B\"", 3)});
  updateUntil([&] { return answers.got.size() == 1; });
  EXPECT_EQ(answers.got[0], "2 \"B\"");
  client.callRemoteProcedure("c", {}, &answers, 3, true);
  // The method name has to be part of the awaited text, since b's request with id 3 is already in
  // it.
  peerReads("\"method\": \"c\", \"params\": [], \"id\": 3}");
  // Id 3 is freed last, so the next call takes it before 2. If the notification d used up an id, e
  // would be sent with 2 instead.
  peerSends({answer("\"A\"", 2), answer("\"C\"", 3)});
  updateUntil([&] { return answers.got.size() == 3; });
  EXPECT_EQ(answers.got, (std::vector<std::string>{"2 \"B\"", "1 \"A\"", "3 \"C\""}));
  // Without a caller: a notification, no id taken.
  client.callRemoteProcedure("d", {}, nullptr, 0, true);
  client.callRemoteProcedure("e", {}, &answers, 4, true);
  const std::string sent = peerReads("\"method\": \"e\"");
  EXPECT_NE(sent.find("\"method\": \"d\", \"params\": []}\n"), std::string::npos);
  EXPECT_NE(sent.find("\"method\": \"e\", \"params\": [], \"id\": 3}\n"), std::string::npos);
}

TEST_F(JSONRPC2ClientTest, AnswersCallsOfThePeer) {
  ASSERT_NO_FATAL_FAILURE(connect());
  Sum sum;
  client.registerCallReceiver("sum", &sum);
  peerSends(
      {"{\"jsonrpc\": \"2.0\", \"method\": \"sum\", \"params\": [2, 3], \"id\": 8}",
       "{\"jsonrpc\": \"2.0\", \"method\": \"sum\", \"params\": [1]}",  // a notification: no answer
       "{\"jsonrpc\": \"2.0\", \"method\": \"no\\\"such\", \"params\": [], \"id\": 7}"});
  const std::string sent = peerReads("\"id\": 7}");
  // Comparing the whole text also proves that the notification produced no answer. The unknown
  // method's name comes back in the error's data with its quote escaped again.
  EXPECT_EQ(sent,
            "{\"jsonrpc\": \"2.0\", \"result\": 5, \"id\": 8}\n"
            "{\"jsonrpc\": \"2.0\", \"error\": {\"code\":-32601, \"message\": \"Method not "
            "found\", \"data\": "
            "\"no\\\"such\"}, \"id\": 7}");
  EXPECT_EQ(sum.calls, 2);
  // Unregistered, the method is not found any more; another receiver's name does not remove it.
  client.unregisterCallReceiver("sum", reinterpret_cast<IRemoteProcedureCallReceiver*>(&answers));
  client.unregisterCallReceiver("sum", nullptr);
  peerSends({"{\"jsonrpc\": \"2.0\", \"method\": \"sum\", \"params\": [], \"id\": 9}"});
  EXPECT_NE(peerReads("\"id\": 9}").find("\"data\": \"sum\"}, \"id\": 9}"), std::string::npos);
  EXPECT_EQ(sum.calls, 2);
}

TEST_F(JSONRPC2ClientTest, PingsAndDropsTheirAnswersSilently) {
  Sum marker;
  client.registerCallReceiver("marker", &marker);
  ASSERT_NO_FATAL_FAILURE(connect(10));
  EXPECT_NE(
      peerReads("\"rc:ping\"")
          .find("{\"jsonrpc\": \"2.0\", \"method\": \"rc:ping\", \"params\": [], \"id\": 0}\n"),
      std::string::npos);
  testing::internal::CaptureStderr();
  peerSends(
      {answer("true", 0), answer("true", 9), "{\"jsonrpc\": \"2.0\", \"method\": \"marker\"}"});
  updateUntil([&] { return marker.calls == 1; });
  const std::string errors = testing::internal::GetCapturedStderr();
  // Exactly one line is expected: the answer to the ping's id 0 leaves no trace, while id 9, which
  // no call has used, is reported.
  EXPECT_EQ(errors, "Error: No RPC caller with json id: 9 found.\n");
}

TEST_F(JSONRPC2ClientTest, RecoversFromGarbageBetweenAndInsideValues) {
  ASSERT_NO_FATAL_FAILURE(connect());
  const std::string deep = std::string(600, '[') + std::string(600, ']');
  // The samples cover stray and mismatched brackets, complete values that are no messages,
  // balanced brackets around invalid JSON, and 600 levels of nesting, beyond the 512 the JSON
  // parser accepts.
  const std::string garbage[] = {"]}", "{]", "42 true \"text\"\n", "{\"a\" x}", "[1,,2]", deep};
  for (const std::string& g : garbage) {
    answers.got.clear();
    client.callRemoteProcedure("m", {}, &answers, 1, true);
    peerReads("\"id\": 2}");
    fromClient.clear();
    // The garbage goes out as a piece of its own, so the client has read it before the valid
    // answer arrives. That answer must still reach its caller.
    peerSends({g, answer("\"ok\"", 2)});
    updateUntil([&] { return !answers.got.empty(); });
    EXPECT_EQ(answers.got, std::vector<std::string>{"1 \"ok\""}) << g.substr(0, 20);
  }
}

TEST_F(JSONRPC2ClientTest, EndsItsThreadOnDisconnectAndWhenThePeerCloses) {
  const size_t threadsBefore = threadCount();
  // The second round connects the same client again, which also shows that it can be reused after
  // disconnect().
  for (bool peerCloses : {false, true}) {
    ASSERT_NO_FATAL_FAILURE(connect());
    EXPECT_EQ(threadCount(), threadsBefore + 1);
    if (peerCloses) {
      // An unfinished value is pending when the connection closes, so the worker has to end in the
      // middle of a message.
      peerSends({"{\"jsonrpc\": \"2.0\", \"res"});
      peer.reset();
      updateUntil([&] { return client.getState() == IRPCClient::NOT_CONNECTED; });
      // The worker reports the end before its thread is quite gone.
      EXPECT_TRUE(waitUntil([&] { return threadCount() == threadsBefore; }));
    } else {
      client.disconnect();
      EXPECT_EQ(client.getState(), IRPCClient::NOT_CONNECTED);
    }
    // After disconnect() the count is checked without any waiting, so the thread must be gone by
    // the time that call returns.
    EXPECT_EQ(threadCount(), threadsBefore) << peerCloses;
    EXPECT_FALSE(client.isConnected());
    EXPECT_FALSE(client.callRemoteProcedure("m", {new StringValue("secret")}, &answers, 1, true));
  }
}

}  // namespace
