/*
 * Runs a JSON-RPC connection with two threads that exchange texts and values through lists under
 * one mutex. Calls become text on the main thread and wait there until update() hands them to the
 * worker, which sends them, cuts the incoming bytes into values and hands those back. A later
 * update() gives the values to waiting callers or registered receivers, so callbacks run on the
 * thread that calls update(). Without regular calls to update() nothing is handed over in either
 * direction. Starting a connection first ends the previous worker, which lets the settings be
 * written without the lock.
 */
#include "JSONRPC2Client.h"

#include "ASocket.h"
#include "IIPAddress.h"
#include "IMetaProtocolHandler.h"
#include "JSONParser.h"
#include "JSONRequest.h"
#include "JSONWriter.h"
#include "MutexLock.h"
#include "SocketFunctions.h"
#include "Threading.h"
#include "Timing.h"
#include "ZSocket.h"

#include <atomic>
#include <cassert>
#include <cstdio>
#include <list>
#include <map>
#include <memory>
#include <vector>

namespace {

const std::string jsonPing =
    "{\"jsonrpc\": \"2.0\", \"method\": \"rc:ping\", \"params\": [], \"id\": 0}\n";
// Passed as pingSendPeriod this turns the pings off; the receive timeout still applies.
constexpr uint32_t NO_PINGS = 0xFFFFFFFFu;
constexpr uint32_t RECEIVE_BUFFER = 4096;
constexpr uint32_t ZSOCKET_BUFFER = 1048576;

// A text to send and what the trace may say of it.
struct Outgoing {
  std::string text;
  std::string what;
};

// Cuts the endless byte stream into JSON values: it counts braces and square brackets outside
// strings, so the reader sees exactly one value from its opening to its closing bracket. Bytes
// between values (bare scalars, stray closing brackets, line feeds) are skipped.
class StreamFramer {
 public:
  void feed(const char* bytes, uint32_t n, std::list<IRPCValue*>& received) {
    for (uint32_t i = 0; i < n; ++i) feed(bytes[i], received);
  }

 private:
  enum { BETWEEN = 0, IN_VALUE, IN_STRING, AFTER_BACKSLASH };

  void feed(char c, std::list<IRPCValue*>& received) {
    if (state == BETWEEN) {
      if (c != '{' && c != '[') return;
      state = IN_VALUE;
      // The parser wants each character together with the one after it, so it runs one character
      // behind: a character waits in `previous` until its successor arrives.
      previous = c;
      (c == '{' ? braces : squares) = 1;
      size = 1;
      return;
    }
    // Even SUCCESS is a failure here, since by the bracket count the value is still open.
    if (parser.parse(previous, c) != IJSONParser::PARSING) return fail();
    previous = c;
    if (++size > JSONRPC2Client::MAX_VALUE_BYTES) return fail();
    switch (state) {
      case IN_STRING:
        if (c == '"')
          state = IN_VALUE;
        else if (c == '\\')
          state = AFTER_BACKSLASH;
        return;
      case AFTER_BACKSLASH:
        state = IN_STRING;
        return;
      default:
        break;
    }
    if (c == '"') {
      state = IN_STRING;
      return;
    }
    if (c == '{')
      ++braces;
    else if (c == '}')
      --braces;
    else if (c == '[')
      ++squares;
    else if (c == ']')
      --squares;
    else
      return;
    // A closing bracket without its opening one makes a count negative, as in [} where braces
    // becomes -1. Brackets closed in the wrong order, as in [{]}, keep the counts valid and are
    // left to the parser to refuse.
    if (braces < 0 || squares < 0 || braces + squares > JSONParser::MAX_DEPTH) return fail();
    if (braces != 0 || squares != 0) return;
    // The closing bracket is fed at once, with NUL as its lookahead, so a value is delivered
    // without waiting for the next byte. For {"a":1} the arrival of } first feeds 1 with } after
    // it, which ends the number, and then } itself.
    if (parser.parse(c, '\0') == IJSONParser::SUCCESS) {
      received.push_back(parser.stealResult());
      restart();
    } else {
      fail();
    }
  }

  // Back between values with everything counted afresh, so that the next value is read whole.
  void fail() {
    std::fprintf(stderr, "Error while parsing JSON.\n");
    restart();
  }

  void restart() {
    parser.reset();
    state = BETWEEN;
    braces = squares = 0;
    size = 0;
  }

  JSONParser parser;
  int state = BETWEEN;
  int braces = 0;
  int squares = 0;
  uint64_t size = 0;
  char previous = 0;
};

}  // namespace

// The client's state, grouped by the thread that may touch it. Whole lists cross between the
// groups by splicing under mutexSync: mainToSend goes to syncToSend and on to the worker, received
// values come back through syncToReceive to mainToReceive. The value lists own their raw pointers,
// so whoever takes a value out must delete it.
struct JSONRPC2ClientPrivate {
  struct Waiting {
    IRemoteProcedureCaller* caller;
    uint32_t callerId;
  };

  // Main thread.
  IRPCClient::ClientState syncedState = IRPCClient::NOT_CONNECTED;
  double syncedLastReceived = 0;
  std::list<Outgoing> mainToSend;
  std::list<IRPCValue*> mainToReceive;
  std::map<uint32_t, Waiting> jsonId2Caller;
  uint32_t maxJsonId = 1;
  std::vector<uint32_t> reusableIds;
  std::map<std::string, IRemoteProcedureCallReceiver*> receivers;
  bool workerStarted = false;

  // Shared under mutexSync.
  Mutex mutexSync;
  // True while the worker holds texts it took from syncToSend but has not sent yet; flush() needs
  // it because syncToSend is already empty then.
  bool areTherePendingSends = false;
  double lastReceived = 0;
  IRPCClient::ClientState state = IRPCClient::NOT_CONNECTED;
  bool syncExit = false;
  // Set by the worker as it ends, asking the main thread to join it.
  bool mustJoin = false;
  std::list<Outgoing> syncToSend;
  std::list<IRPCValue*> syncToReceive;

  // The worker's, set before it starts.
  std::unique_ptr<IIPAddress> address;
  ISocket* socket = nullptr;
  IMetaProtocolHandler* metaProtocolHandler = nullptr;
  uint32_t pingSendPeriod = NO_PINGS;
  uint32_t pingTimeout = 0;
  uint32_t connectTimeout = 0;
  bool escapeNonPrintableChars = false;
  // Atomic because the worker reads it without the mutex.
  std::atomic<bool> debugOutput{false};
  Thread clientThread;

  static void* threadMain(void* self);
  void clientMain();
  bool openConnection();
  // Bytes read (0: none waiting); -1 when the peer has closed the connection.
  int64_t readSome(ASocket* plain, char* buf);
  void sendText(const Outgoing& out);
  void endWorker(std::list<IRPCValue*>& received);

  void join();
  void handle(IRPCValue& v);
  bool handleAnswer(ObjectValue& answer);
  bool handleCall(ObjectValue& call);
  void queue(std::string text, std::string what);
};

JSONRPC2Client::JSONRPC2Client(bool escapeNonPrintableChars) : p(new JSONRPC2ClientPrivate()) {
  p->escapeNonPrintableChars = escapeNonPrintableChars;
  pthread_mutex_init(&p->mutexSync, nullptr);
}

// Callers and receivers are forgotten first, because disconnect() runs update(), which would
// otherwise call them during destruction. Values the worker hands over after that update() are
// never handled, so they are deleted here once the thread is gone.
JSONRPC2Client::~JSONRPC2Client() {
  p->jsonId2Caller.clear();
  p->receivers.clear();
  disconnect();
  pthread_mutex_destroy(&p->mutexSync);
  for (IRPCValue* v : p->mainToReceive) delete v;
  for (IRPCValue* v : p->syncToReceive) delete v;
  delete p;
}

void JSONRPC2Client::setDebugOutput(bool on) {
  p->debugOutput = on;
}

void JSONRPC2Client::connect(const IIPAddress& address, uint32_t pingSendPeriod,
                             uint32_t pingTimeout, uint32_t connectTimeout,
                             IMetaProtocolHandler* metaProtocolHandler) {
  start(nullptr, &address, pingSendPeriod, pingTimeout, connectTimeout, metaProtocolHandler);
}

void JSONRPC2Client::useSocket(ISocket* socket, uint32_t pingTimeout, uint32_t pingSendPeriod) {
  start(socket, nullptr, pingSendPeriod, pingTimeout, 0, nullptr);
}

void JSONRPC2Client::start(ISocket* socket, const IIPAddress* address, uint32_t pingSendPeriod,
                           uint32_t pingTimeout, uint32_t connectTimeout,
                           IMetaProtocolHandler* handler) {
  disconnect();
  // Nothing meant for an earlier peer goes to this one.
  p->mainToSend.clear();
  // No lock is needed for these fields: the old worker was joined by disconnect() above and the
  // new one does not exist before createThread() below.
  p->socket = socket;
  p->address.reset(address ? address->createNewCopy() : nullptr);
  p->metaProtocolHandler = handler;
  p->pingSendPeriod = pingSendPeriod;
  p->pingTimeout = pingTimeout;
  p->connectTimeout = connectTimeout;
  {
    MutexLock lock(p->mutexSync);
    p->state = CONNECTING;
    p->syncExit = false;
    p->mustJoin = false;
    // Can still hold texts: an update() that finds the worker ended splices mainToSend in here
    // before joining, after endWorker() had cleared the list.
    p->syncToSend.clear();
    p->lastReceived = getSecs();
  }
  // Set without waiting for an update(), so isConnected() is true at once and calls made while the
  // connection is still being opened are queued.
  p->syncedState = CONNECTING;
  const bool res = createThread(p->clientThread, &JSONRPC2ClientPrivate::threadMain, p, true);
  assert(res);
  (void)res;
  p->workerStarted = true;
}

// Returns whether the call was queued, not whether it was sent. A call without a caller keeps
// invalidJSONId, goes out without an id and gets no entry in jsonId2Caller. The values are deleted
// on request in both cases, connected or not.
bool JSONRPC2Client::callRemoteProcedure(const std::string& procedure,
                                         const std::vector<IRPCValue*>& values,
                                         IRemoteProcedureCaller* caller, uint32_t id,
                                         bool deleteValues) {
  const bool connected = isConnected();
  uint32_t jsonId = JSONRequest::invalidJSONId;
  if (connected && caller) {
    if (!p->reusableIds.empty()) {
      jsonId = p->reusableIds.back();
      p->reusableIds.pop_back();
    } else {
      jsonId = ++p->maxJsonId;
    }
    p->jsonId2Caller[jsonId] = {caller, id};
  }
  if (connected) {
    std::string what = procedure;
    if (caller) what += " (id " + std::to_string(jsonId) + ")";
    // The text is built here and now, which is why the values can be deleted right after it.
    p->queue(makeJSONRPCRequest(procedure, values, jsonId, p->escapeNonPrintableChars), what);
  } else {
    // The parameters may hold the account's secrets: the method names the call well enough.
    std::printf("no connection: %s\n", procedure.c_str());
  }
  if (deleteValues) {
    for (IRPCValue* v : values) delete v;
  }
  return connected;
}

void JSONRPC2Client::registerCallReceiver(const std::string& procedure,
                                          IRemoteProcedureCallReceiver* receiver) {
  p->receivers[procedure] = receiver;
}

void JSONRPC2Client::unregisterCallReceiver(const std::string& procedure,
                                            IRemoteProcedureCallReceiver* receiver) {
  auto it = p->receivers.find(procedure);
  if (it != p->receivers.end() && (!receiver || it->second == receiver)) p->receivers.erase(it);
}

// Drops all waiting entries of this caller, whatever their ids, and frees those ids for later
// calls.
void JSONRPC2Client::removeProcedureCaller(IRemoteProcedureCaller* caller) {
  for (auto it = p->jsonId2Caller.begin(); it != p->jsonId2Caller.end();) {
    if (it->second.caller == caller) {
      p->reusableIds.push_back(it->first);
      it = p->jsonId2Caller.erase(it);
    } else {
      ++it;
    }
  }
}

// Holds the lock only to splice lists and copy a few fields; the values are handled after its
// release, so a callback may itself call update(), flush() or disconnect(), which take the mutex
// again.
void JSONRPC2Client::update() {
  bool ended = false;
  {
    MutexLock lock(p->mutexSync);
    p->syncedLastReceived = p->lastReceived;
    p->syncedState = p->state;
    // Without a worker the texts stay in mainToSend, where the next start() discards them.
    if (p->workerStarted) p->syncToSend.splice(p->syncToSend.end(), p->mainToSend);
    p->mainToReceive.splice(p->mainToReceive.end(), p->syncToReceive);
    ended = p->mustJoin;
    p->mustJoin = false;
  }
  // The worker sets mustJoin in the same locked section that hands over its last values, so those
  // are already in mainToReceive and are handled below.
  if (ended) p->join();
  while (!p->mainToReceive.empty()) {
    std::unique_ptr<IRPCValue> v(p->mainToReceive.front());
    // Removed from the list before it is handled, so that an update() called from a callback goes
    // on with the next value instead of repeating this one.
    p->mainToReceive.pop_front();
    p->handle(*v);
  }
}

IRPCClient::ClientState JSONRPC2Client::getState() {
  return p->syncedState;
}

bool JSONRPC2Client::isConnected() {
  return p->syncedState == CONNECTING || p->syncedState == CONNECTED;
}

double JSONRPC2Client::getLastReceiveTime() {
  return p->syncedLastReceived;
}

// Texts that are only queued may be lost: the worker checks syncExit before it sends, and
// endWorker() clears the rest. To get them out, call update() and then flush() first.
void JSONRPC2Client::disconnect() {
  update();
  if (p->workerStarted) {
    {
      MutexLock lock(p->mutexSync);
      p->syncExit = true;
    }
    // The mutex must be free here: the worker takes it to see syncExit and again in endWorker(),
    // so joining under the lock would never return.
    p->join();
    MutexLock lock(p->mutexSync);
    p->mustJoin = false;
    p->syncedState = p->state;
  }
}

// Waits for what update() has already handed over; texts still in mainToSend are not counted. It
// also returns when the worker has ended, since nobody would empty the list any more.
void JSONRPC2Client::flush() {
  while (true) {
    {
      MutexLock lock(p->mutexSync);
      if ((p->syncToSend.empty() && !p->areTherePendingSends) || !p->workerStarted || p->mustJoin)
        return;
    }
    delay(10);
  }
}

std::string convertRPCValueToJSONResult(const IRPCValue& value, long id,
                                        bool escapeNonPrintableChars) {
  std::string text = "{\"jsonrpc\": \"2.0\", \"result\": ";
  appendJSONString(text, value, escapeNonPrintableChars);
  text += ", \"id\": " + std::to_string(id) + "}\n";
  return text;
}

// --- Main thread

void JSONRPC2ClientPrivate::join() {
  if (!workerStarted) return;
  const bool res = pthread_join(clientThread, nullptr) == 0;
  assert(res);
  (void)res;
  workerStarted = false;
}

void JSONRPC2ClientPrivate::queue(std::string text, std::string what) {
  mainToSend.push_back({std::move(text), std::move(what)});
}

// An array is a batch whose elements are handled one by one, each answered with a text of its own.
// An object is tried as an answer first and then as a call; what neither accepts is reported by
// size.
void JSONRPC2ClientPrivate::handle(IRPCValue& v) {
  if (v.getType() == IRPCValue::ARRAY) {
    for (IRPCValue* element : static_cast<ArrayValue&>(v).values) handle(*element);
    return;
  }
  if (v.getType() == IRPCValue::OBJECT) {
    auto& object = static_cast<ObjectValue&>(v);
    if (hasJSONRPCField(object) && (handleAnswer(object) || handleCall(object))) return;
  }
  // Its size, not its text: values may carry the account's data.
  std::fprintf(stderr, "Error: Invalid / unsupported JSON-RPC: a value of %zu bytes\n",
               convertRPCValueToJSONString(v, true).size());
}

// Returns false when the value is not a well-formed answer, so that handle() can try it as a call.
// An answer needs an integer id and exactly one of result and error, and an error needs its code
// and message. An answer to an unknown id still counts as handled.
bool JSONRPC2ClientPrivate::handleAnswer(ObjectValue& answer) {
  const bool hasResult = answer.values.count("result") != 0;
  const bool hasError = answer.values.count("error") != 0;
  const IntegerValue* id = getObjectField<IntegerValue>(answer, "id");
  if (hasResult == hasError || !id) return false;
  ObjectValue* error = getObjectField<ObjectValue>(answer, "error");
  const IntegerValue* code = error ? getObjectField<IntegerValue>(*error, "code") : nullptr;
  const StringValue* message = error ? getObjectField<StringValue>(*error, "message") : nullptr;
  if (hasError && (!code || !message)) return false;

  // The range is checked before the cast to 32 bits: 4294967298 would otherwise become 2 and reach
  // another call's caller.
  auto it = id->value >= 0 && id->value < long(JSONRequest::invalidJSONId)
                ? jsonId2Caller.find(uint32_t(id->value))
                : jsonId2Caller.end();
  if (it == jsonId2Caller.end()) {
    // The peer's answers to pings carry id 0: expected, not worth a line.
    if (id->value != 0)
      std::fprintf(stderr, "Error: No RPC caller with json id: %ld found.\n", id->value);
    return true;
  }
  const uint32_t jsonId = it->first;
  // Copied and erased before the callback, which may change the map by making calls or removing
  // callers.
  const Waiting w = it->second;
  jsonId2Caller.erase(it);
  if (hasResult) {
    w.caller->OnProcedureResult(stealObjectField(answer, "result"), w.callerId);
  } else {
    w.caller->OnProcedureError(int32_t(code->value), message->value,
                               stealObjectField(*error, "data"), w.callerId);
  }
  // Freed only after the callback, so a call made inside it gets a different id.
  reusableIds.push_back(jsonId);
  return true;
}

bool JSONRPC2ClientPrivate::handleCall(ObjectValue& call) {
  const StringValue* method = getObjectField<StringValue>(call, "method");
  if (!method || call.values.count("result") || call.values.count("error")) return false;
  const IntegerValue* id = getObjectField<IntegerValue>(call, "id");
  auto it = receivers.find(method->value);
  if (it == receivers.end()) {
    // An unknown method without an id cannot be answered, so handle() reports it instead.
    if (!id) return false;
    queue(
        "{\"jsonrpc\": \"2.0\", \"error\": {\"code\":-32601, \"message\": \"Method not found\", "
        "\"data\": " +
            escapeAndQuoteJSONString(method->value, escapeNonPrintableChars) +
            "}, \"id\": " + std::to_string(id->value) + "}",
        "error for " + method->value + " (id " + std::to_string(id->value) + ")");
    return true;
  }
  // Stands in when the call brings no array of parameters.
  static const std::vector<IRPCValue*> noParams;
  const ArrayValue* params = getObjectField<ArrayValue>(call, "params");
  std::unique_ptr<IRPCValue> result(
      it->second->callProcedure(method->value, params ? params->values : noParams));
  // Without an id the peer expects no answer and the result is just deleted. With one, a null
  // result is sent as JSON null.
  if (id) {
    const NULLValue none;
    const IRPCValue& value = result ? *result : static_cast<const IRPCValue&>(none);
    queue(convertRPCValueToJSONResult(value, id->value, escapeNonPrintableChars),
          "result for " + method->value + " (id " + std::to_string(id->value) + ")");
  }
  return true;
}

// --- Worker

void* JSONRPC2ClientPrivate::threadMain(void* self) {
  static_cast<JSONRPC2ClientPrivate*>(self)->clientMain();
  return nullptr;
}

// Runs on the worker, so a slow connect or handshake does not hold up the main thread. On failure
// a socket that was already opened stays in `socket` for endWorker() to delete.
bool JSONRPC2ClientPrivate::openConnection() {
  if (!socket && address) socket = connectSocketForAddressList({address.get()}, connectTimeout);
  if (!socket) return false;
  if (!metaProtocolHandler) return true;
  if (!metaProtocolHandler->tryNegotiate(socket)) return false;
  // Compression starts only after the handshake, which itself runs over the bare socket.
  if (metaProtocolHandler->useCompression())
    socket = new ZSocket(socket, ZSOCKET_BUFFER, ZSOCKET_BUFFER, 9, true);
  return true;
}

int64_t JSONRPC2ClientPrivate::readSome(ASocket* plain, char* buf) {
  if (!plain) return socket->recv(buf, RECEIVE_BUFFER, false);
  // A plain socket tells the end of the stream from an empty queue.
  const int64_t n = plain->receive(buf, RECEIVE_BUFFER, false, false);
  // Turns the plain socket's answers into this method's: 0 (end of stream) becomes -1, a negative
  // number becomes 0 (nothing waiting), and 300 stays 300.
  return n == 0 ? -1 : n < 0 ? 0 : n;
}

void JSONRPC2ClientPrivate::sendText(const Outgoing& out) {
  if (debugOutput) std::printf("sending: %s, %zu bytes\n", out.what.c_str(), out.text.size());
  socket->send(out.text.data(), uint32_t(out.text.size()));
}

// Each round swaps lists with the main thread, sends, reads until nothing waits, and pings if due.
// The loop ends on syncExit, on a timeout or when the peer closes; a failed connection skips it.
// Every way out leads through endWorker().
void JSONRPC2ClientPrivate::clientMain() {
  const double pingTimeoutSecs = pingTimeout / 1000.0;
  const double pingPeriodSecs = pingSendPeriod / 1000.0;
  const bool pings = pingSendPeriod != NO_PINGS;
  const bool connected = openConnection();
  {
    MutexLock lock(mutexSync);
    state = connected ? IRPCClient::CONNECTED : IRPCClient::CONNECTION_ERROR;
  }
  // Must follow openConnection(), which can replace the socket; null when the socket is of another
  // kind.
  ASocket* plain = dynamic_cast<ASocket*>(socket);
  std::unique_ptr<char[]> buf(new char[RECEIVE_BUFFER]);
  StreamFramer framer;
  std::list<Outgoing> toSend;
  std::list<IRPCValue*> received;
  double lastReceivedHere = getSecs();
  // Dated back so that the first ping need not wait a full period: with a timeout of 15000 and a
  // period of 5000 the last ping seems 15 s old, and one is due in the first round unless a text
  // is sent.
  double lastPing = lastReceivedHere - pingTimeoutSecs;
  const Outgoing ping{jsonPing, "rc:ping (id 0)"};
  bool running = connected;
  while (running) {
    {
      MutexLock lock(mutexSync);
      running = !syncExit;
      toSend.splice(toSend.end(), syncToSend);
      syncToReceive.splice(syncToReceive.end(), received);
      // Set in the same locked section that empties syncToSend, so flush() cannot find both clear
      // while texts are unsent.
      areTherePendingSends = !toSend.empty();
    }
    if (!running) break;
    if (!toSend.empty()) {
      lastPing = getSecs();  // sending counts as a ping
      // Sent without the lock, so a slow send does not block update().
      for (const Outgoing& out : toSend) sendText(out);
      toSend.clear();
      MutexLock lock(mutexSync);
      areTherePendingSends = false;
    }
    int64_t n = readSome(plain, buf.get());
    // Any received bytes restart this clock, not just answers to pings.
    if (n == 0 && getSecs() - lastReceivedHere > pingTimeoutSecs) {
      std::printf("Ping Timeout: %g s\n", getSecs() - lastReceivedHere);
      break;
    }
    while (n > 0) {
      if (debugOutput) std::printf("raw: %lld bytes\n", static_cast<long long>(n));
      framer.feed(buf.get(), uint32_t(n), received);
      lastReceivedHere = getSecs();
      {
        MutexLock lock(mutexSync);
        lastReceived = lastReceivedHere;
      }
      // Checked inside the reading loop too, since a steady stream can keep the worker here for
      // longer than a ping period.
      if (pings && getSecs() - lastPing > pingPeriodSecs) {
        sendText(ping);
        lastPing = getSecs();
      }
      n = readSome(plain, buf.get());
    }
    if (n < 0) {
      std::printf("Connection closed by peer.\n");
      break;
    }
    if (pings && getSecs() - lastPing > pingPeriodSecs) {
      sendText(ping);
      lastPing = getSecs();
    }
    // Keeps an idle connection from spinning, as the reads do not wait.
    delay(1);
  }
  endWorker(received);
}

void JSONRPC2ClientPrivate::endWorker(std::list<IRPCValue*>& received) {
  std::printf("JSONRPC2Client Thread exiting...\n");
  std::fflush(stdout);
  delete socket;
  socket = nullptr;
  address.reset();
  MutexLock lock(mutexSync);
  mustJoin = true;
  // CONNECTION_ERROR is left standing, so the main thread can tell a connection that never opened
  // from one that ended.
  if (state == IRPCClient::CONNECTED) state = IRPCClient::NOT_CONNECTED;
  areTherePendingSends = false;
  syncToSend.clear();
  // What arrived before the end is still delivered: an answer may be the peer's last words.
  syncToReceive.splice(syncToReceive.end(), received);
}
