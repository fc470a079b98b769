/*
 * Turns queued calls into JSON-RPC 2.0 request bodies and brings the answers back to their
 * callers, with a worker thread so that a slow transfer does not block the main thread. A call
 * waits in mainToSend until update() moves it to syncToSend; the worker takes the whole list,
 * sends it as one body and returns the answers through syncToReceive, from where update() passes
 * them to dispatch(). While the worker runs, the two sync lists and mustExit are shared under the
 * mutex, and the map from JSON id to caller stays with the main thread. A queued call does not
 * reach the worker until update() runs.
 */
#include "RequestBasedJSONRPC2Client.h"

#include "IRequestSender.h"
#include "JSONParser.h"
#include "JSONRequest.h"
#include "JSONWriter.h"
#include "MutexLock.h"
#include "Threading.h"
#include "Timing.h"
#include "UniqueIdentifierGenerator.h"

#include <cassert>
#include <cstdio>
#include <list>
#include <map>
#include <set>
#include <vector>

namespace {

// Indexed by IRequestSender::ResponseType, so the texts must stay in the order of that enum. They
// reach callers as the error message.
const char* const requestSenderErrorMessage[IRequestSender::RESPONSE_TYPE_COUNT] = {
    "Success", "Sending of request unsuccessful.", "Bad response from server."};

// The JSON-RPC 2.0 code for an internal error, used here for failures that the client itself
// reports.
const int32_t INTERNAL_ERROR = -32603;

// What the logs say of an answer: its id and size, never its contents.
std::string describe(const IRPCValue& v) {
  // The value is written out in full just to measure it, so the cost grows with the size of the
  // answer.
  std::string text = "an answer of " + std::to_string(convertRPCValueToJSONString(v, true).size()) + " bytes";
  if (v.getType() == IRPCValue::OBJECT) {
    if (auto* id = getObjectField<IntegerValue>(static_cast<const ObjectValue&>(v), "id"))
      text += " for id " + std::to_string(id->value);
  }
  return text;
}

// Builds a failure in the same form as an error answer of the service. The worker can then queue
// it like a received one, and dispatch() calls the caller on the main thread for both.
ObjectValue* makeErrorAnswer(uint32_t jsonId, IRequestSender::ResponseType why) {
  return new ObjectValue{
      {"jsonrpc", createRPCValue("2.0")},
      {"id", new IntegerValue(long(jsonId))},
      {"error", new ObjectValue{{"code", new IntegerValue(INTERNAL_ERROR)},
                                {"message", createRPCValue(requestSenderErrorMessage[why])}}}};
}

// The JSON id an answer names, when it is one this client can have given out.
bool answerId(const ObjectValue& answer, uint32_t& id) {
  const IntegerValue* v = getObjectField<IntegerValue>(answer, "id");
  // The sign is checked before the cast: an id of -1 would otherwise become 4294967295.
  if (!v || v->value < 0 || v->value >= long(JSONRequest::invalidJSONId)) return false;
  id = uint32_t(v->value);
  return true;
}

}  // namespace

// State behind the client, split by thread. The main lists and the map need no lock because the
// worker does not touch them; the sync lists are the only way across.
struct RequestBasedJSONRPC2ClientPrivate {
  struct Waiting {
    // Null once the call has been answered by a time-out or its caller went away: the entry then
    // only keeps the JSON id from reuse until the worker's answer for it comes back.
    IRemoteProcedureCaller* caller;
    uint32_t callerId;
    // Taken from getSecs() when the call is queued, so the time-out also covers the wait for the
    // worker and all retries.
    double queuedAt;
  };

  Thread t;
  UniqueIdentifierGenerator<unsigned> jsonIdGen{0};
  // Holds an entry for as long as the JSON id is taken, which can be longer than the caller is
  // waiting.
  std::map<uint32_t, Waiting> jsonId2Caller;
  std::list<JSONRequest> mainToSend;
  std::list<IRPCValue*> mainToReceive;

  // Guards mustExit and the two sync lists. It is held just for list splices, not during a
  // transfer or a callback.
  Mutex m;
  bool mustExit = false;
  std::list<JSONRequest> syncToSend;
  std::list<IRPCValue*> syncToReceive;

  // Set before the thread starts and not changed afterwards, which is why the worker reads these
  // three without the lock.
  IRequestSender* sender;
  uint32_t maxSendCount;
  bool escapeNonPrintableChars;

  static void* threadMain(void* self);
  void workerLoop();
  void sendBatch(std::list<JSONRequest>& batch, std::list<IRPCValue*>& received);

  // Leaves v itself to update(), which deletes it afterwards; what a caller is to keep must be
  // taken out of it first.
  void dispatch(IRPCValue* v, std::vector<uint32_t>& freedIds);
  // Takes the entry out and answers its caller with -32603 and the message.
  void endWithError(std::map<uint32_t, Waiting>::iterator it, const char* message,
                    std::vector<uint32_t>& freedIds);
};

RequestBasedJSONRPC2Client::RequestBasedJSONRPC2Client(IRequestSender* sender, uint32_t autoRetries,
                                                       bool escapeNonPrintableChars)
    : p(new RequestBasedJSONRPC2ClientPrivate()) {
  p->sender = sender;
  // The first attempt counts too: 2 retries allow 3 transfers.
  p->maxSendCount = autoRetries + 1;
  p->escapeNonPrintableChars = escapeNonPrintableChars;
  // The mutex and the fields above must be ready before the thread is created, since the worker
  // locks and reads them at once.
  pthread_mutex_init(&p->m, nullptr);
  const bool success = createThread(p->t, &RequestBasedJSONRPC2ClientPrivate::threadMain, p, true);
  assert(success);
  (void)success;
}

RequestBasedJSONRPC2Client::~RequestBasedJSONRPC2Client() {
  {
    MutexLock lock(p->m);
    p->mustExit = true;
  }
  // A transfer in progress would hold the exit for up to its time-out.
  if (p->sender) p->sender->abortTransfers();
  // The join stands outside the assert, which disappears under NDEBUG. Once it returns, the sync
  // lists can be used without the lock.
  const bool success = pthread_join(p->t, nullptr) == 0;
  assert(success);
  (void)success;
  pthread_mutex_destroy(&p->m);

  // Every call still open ends now, so that no receiver waits for ever or leaks.
  std::vector<std::pair<IRemoteProcedureCaller*, uint32_t>> open;
  // The open calls are copied and the map is emptied before the first callback, because a callback
  // may call into this client and change the map during the loop.
  for (auto& entry : p->jsonId2Caller) {
    if (entry.second.caller) open.emplace_back(entry.second.caller, entry.second.callerId);
  }
  p->jsonId2Caller.clear();
  for (auto& call : open) {
    call.first->OnProcedureError(INTERNAL_ERROR, requestSenderErrorMessage[IRequestSender::ERROR_NO_CONNECTION],
                                 nullptr, call.second);
  }
  for (IRPCValue* v : p->syncToReceive) delete v;
  for (IRPCValue* v : p->mainToReceive) delete v;
  // Requests that were never sent still hold their argument values. This runs after the callbacks,
  // so requests queued by those are released as well.
  for (JSONRequest& r : p->syncToSend) r.releaseValues();
  for (JSONRequest& r : p->mainToSend) r.releaseValues();
  delete p;
}

// Only queues the call and reports true; a failure shows up later through the caller's
// OnProcedureError. Without a caller no JSON id is drawn and no entry is made, so nothing is
// reported back.
bool RequestBasedJSONRPC2Client::callRemoteProcedure(const std::string& procedure,
                                                     const std::vector<IRPCValue*>& values,
                                                     IRemoteProcedureCaller* caller, uint32_t id,
                                                     bool deleteValues) {
  JSONRequest request;
  request.procedure = procedure;
  request.values = values;
  request.deleteValues = deleteValues;
  if (caller) {
    request.jsonId = p->jsonIdGen.getUniqueId();
    p->jsonId2Caller[request.jsonId] = {caller, id, getSecs()};
  }
  p->mainToSend.push_back(std::move(request));
  return true;
}

// Answers come back only to requests this client sent, so no call from the service can arrive. The
// receiver is not stored.
void RequestBasedJSONRPC2Client::registerCallReceiver(const std::string& procedure,
                                                      IRemoteProcedureCallReceiver*) {
  std::fprintf(stderr, "Unable to receive calls with request based JSON-RPC: %s\n", procedure.c_str());
}

void RequestBasedJSONRPC2Client::unregisterCallReceiver(const std::string& procedure,
                                                        IRemoteProcedureCallReceiver*) {
  std::fprintf(stderr, "Unable to receive calls with request based JSON-RPC: %s\n", procedure.c_str());
}

void RequestBasedJSONRPC2Client::removeProcedureCaller(IRemoteProcedureCaller* caller) {
  // The ids stay taken until their answers are back: an answer still on its way must not reach
  // a later call that reused the id.
  for (auto& entry : p->jsonId2Caller) {
    if (entry.second.caller == caller) entry.second.caller = nullptr;
  }
}

void RequestBasedJSONRPC2Client::update() {
  {
    // Both directions are exchanged under one lock. A splice relinks list nodes without copying,
    // so the worker is held up only briefly.
    MutexLock lock(p->m);
    p->syncToSend.splice(p->syncToSend.end(), p->mainToSend);
    p->mainToReceive.splice(p->mainToReceive.end(), p->syncToReceive);
  }
  // Ids are given back after the pass, so that no call queued by a callback can take the id of
  // an answer still in this pass.
  std::vector<uint32_t> freedIds;
  while (!p->mainToReceive.empty()) {
    IRPCValue* v = p->mainToReceive.front();
    p->mainToReceive.pop_front();
    p->dispatch(v, freedIds);
    delete v;
  }

  // Time-outs are checked after the answers, so an answer that arrived in this pass wins. A call
  // queued at second 10 ends in the first update at second 130 or later.
  const double now = getSecs();
  // The ids are collected first because a callback may add entries or clear callers. Each one is
  // therefore looked up again before its caller is used.
  std::vector<uint32_t> expired;
  for (const auto& entry : p->jsonId2Caller) {
    if (entry.second.caller && now - entry.second.queuedAt >= CALL_TIMEOUT_SECS) expired.push_back(entry.first);
  }
  for (uint32_t jsonId : expired) {
    auto it = p->jsonId2Caller.find(jsonId);
    if (it == p->jsonId2Caller.end() || !it->second.caller) continue;
    IRemoteProcedureCaller* caller = it->second.caller;
    // The entry stays in the map and keeps its id until the worker delivers something for it;
    // dispatch() then erases it without a callback.
    it->second.caller = nullptr;  // a late answer is dropped
    caller->OnProcedureError(INTERNAL_ERROR, requestSenderErrorMessage[IRequestSender::ERROR_NO_CONNECTION],
                             nullptr, it->second.callerId);
  }
  // If a body answers id 7 twice, the first answer erases the entry and the second finds none. Had
  // 7 been returned in between, a call queued by the first callback could have taken it and
  // received the second answer.
  for (uint32_t id : freedIds) p->jsonIdGen.returnId(id);
}

void RequestBasedJSONRPC2ClientPrivate::endWithError(std::map<uint32_t, Waiting>::iterator it,
                                                     const char* message, std::vector<uint32_t>& freedIds) {
  // The entry is copied and erased before the callback, which may change the map; the iterator
  // must not be used after this.
  const Waiting w = it->second;
  freedIds.push_back(it->first);
  jsonId2Caller.erase(it);
  if (w.caller) w.caller->OnProcedureError(INTERNAL_ERROR, message, nullptr, w.callerId);
}

// Matches one answer to its waiting call and ends that call. The lookup comes before the checks of
// the content, so that a malformed answer with a usable id still ends its call at once and not by
// time-out.
void RequestBasedJSONRPC2ClientPrivate::dispatch(IRPCValue* v, std::vector<uint32_t>& freedIds) {
  const char* badResponse = requestSenderErrorMessage[IRequestSender::ERROR_BAD_RESPONSE];
  if (v->getType() != IRPCValue::OBJECT) {
    std::fprintf(stderr, "Error: Unexpected return type: %s\n", describe(*v).c_str());
    return;
  }
  auto& answer = static_cast<ObjectValue&>(*v);
  uint32_t jsonId = 0;
  const bool hasId = answerId(answer, jsonId);
  auto it = hasId ? jsonId2Caller.find(jsonId) : jsonId2Caller.end();

  // From here the result no longer belongs to the answer, so each path below must delete it, hand
  // it to the caller or put it back.
  IRPCValue* result = stealObjectField(answer, "result");
  ObjectValue* error = getObjectField<ObjectValue>(answer, "error");
  if (!result && !error) {
    std::fprintf(stderr, "Error: Missing result or error field: %s\n", describe(*v).c_str());
    if (it != jsonId2Caller.end()) endWithError(it, badResponse, freedIds);
    return;
  }
  if (!getObjectField<IntegerValue>(answer, "id")) {
    std::fprintf(stderr, "Error: Missing id field: %s\n", describe(*v).c_str());
    delete result;
    return;
  }
  if (it == jsonId2Caller.end()) {
    const IntegerValue* id = getObjectField<IntegerValue>(answer, "id");
    if (id->value != 0)
      std::fprintf(stderr, "Error: No RPC caller with json id: %ld found.\n", id->value);
    delete result;
    return;
  }
  if (!it->second.caller) {
    // Already answered (time-out) or its caller went away: the id is free again.
    freedIds.push_back(it->first);
    jsonId2Caller.erase(it);
    delete result;
    return;
  }
  if (result && !error) {
    const Waiting w = it->second;
    freedIds.push_back(it->first);
    jsonId2Caller.erase(it);
    // The result passes to the caller and is not deleted here.
    w.caller->OnProcedureResult(result, w.callerId);
    return;
  }
  if (error && !result) {
    const IntegerValue* code = getObjectField<IntegerValue>(*error, "code");
    const StringValue* message = getObjectField<StringValue>(*error, "message");
    // An error object needs an integer code and a string message to be passed on as the service's
    // own error; otherwise the call ends as a bad response.
    if (code && message) {
      const Waiting w = it->second;
      freedIds.push_back(it->first);
      jsonId2Caller.erase(it);
      // The message is still alive here because update() deletes the answer only after dispatch()
      // returns.
      w.caller->OnProcedureError(int32_t(code->value), message->value, stealObjectField(*error, "data"),
                                 w.callerId);
    } else {
      endWithError(it, badResponse, freedIds);
    }
    return;
  }
  // An answer with both fields is refused. The result goes back into the answer so that the logged
  // size includes it and it is freed together with the answer.
  answer.values["result"] = result;
  std::fprintf(stderr, "Error: Invalid / unsupported JSON-RPC: %s\n", describe(*v).c_str());
  endWithError(it, badResponse, freedIds);
}

void* RequestBasedJSONRPC2ClientPrivate::threadMain(void* self) {
  static_cast<RequestBasedJSONRPC2ClientPrivate*>(self)->workerLoop();
  return nullptr;
}

void RequestBasedJSONRPC2ClientPrivate::workerLoop() {
  std::list<JSONRequest> toSend;
  std::list<IRPCValue*> received;
  bool running = true;
  while (running) {
    {
      // The answers of the previous batch are handed over at the start of the next round, even
      // when stopping, so the destructor finds them in syncToReceive.
      MutexLock lock(m);
      running = !mustExit;
      toSend.splice(toSend.end(), syncToSend);
      syncToReceive.splice(syncToReceive.end(), received);
    }
    if (!running) break;
    if (toSend.empty()) {
      // Pauses between looks at the list, as nothing wakes the worker when a request arrives.
      delay(5);
      continue;
    }
    sendBatch(toSend, received);
    toSend.clear();
  }
  for (IRPCValue* v : received) delete v;
  // On exit, requests already taken over are released unsent; the destructor reports their calls
  // as failed.
  for (JSONRequest& r : toSend) r.releaseValues();
}

void RequestBasedJSONRPC2ClientPrivate::sendBatch(std::list<JSONRequest>& batch, std::list<IRPCValue*>& received) {
  std::string body;
  // The ids that still need an answer. Whatever is left at the end gets an error, so each id
  // leaves this method with something for dispatch().
  std::set<uint32_t> open;
  for (JSONRequest& r : batch) {
    const size_t before = body.size();
    body += makeJSONRPCRequest(r.procedure, r.values, r.jsonId, escapeNonPrintableChars);
    // The body now holds the text of the values, and a retry sends that same body, so they are no
    // longer needed.
    r.releaseValues();
    if (r.jsonId != JSONRequest::invalidJSONId) {
      open.insert(r.jsonId);
      std::printf("send: %s (id %u), %zu bytes\n", r.procedure.c_str(), r.jsonId, body.size() - before);
    } else {
      std::printf("send: %s (notification), %zu bytes\n", r.procedure.c_str(), body.size() - before);
    }
  }
  std::fflush(stdout);

  std::string response;
  IRequestSender::ResponseType answer = IRequestSender::ERROR_NO_CONNECTION;
  for (uint32_t tries = 0; tries < maxSendCount; ++tries) {
    answer = sender ? sender->sendRequest(body, response) : IRequestSender::ERROR_NO_CONNECTION;
    // Only a missing connection is tried again; success and a bad response both end the loop.
    if (answer != IRequestSender::ERROR_NO_CONNECTION) break;
  }
  if (answer != IRequestSender::SUCCESS) {
    for (uint32_t id : open) received.push_back(makeErrorAnswer(id, answer));
    return;
  }

  JSONParser parser;
  size_t answers = 0;
  // Values that are no answer and parts that do not parse are counted, not logged one by one:
  // a hostile body (an array nested 100,000 deep) would otherwise write hundreds of lines.
  size_t noAnswers = 0;
  size_t damaged = 0;
  const char* next = response.data();
  const char* end = next + response.size();
  // The body may hold several values one after another, and the parser is reset after each. A
  // value cut off at the end yields no answer, so its id stays in open.
  while (next < end) {
    const IJSONParser::State s = parser.parseRun(next, end, '\0');
    if (s == IJSONParser::SUCCESS) {
      IRPCValue* v = parser.stealResult();
      parser.reset();
      if (v->getType() != IRPCValue::OBJECT) {
        ++noAnswers;
        delete v;
        continue;
      }
      uint32_t id = 0;
      // An answer with an unusable or unknown id is still queued; dispatch() logs and drops it.
      if (answerId(static_cast<ObjectValue&>(*v), id)) open.erase(id);
      received.push_back(v);
      ++answers;
    } else if (s == IJSONParser::ERROR) {
      ++damaged;
      parser.reset();
    }
  }
  std::printf("receive: %zu answers, %zu bytes\n", answers, response.size());
  std::fflush(stdout);
  if (noAnswers > 0 || damaged > 0) {
    std::fprintf(stderr, "Error: Unexpected return type: a body of %zu bytes held %zu values that are no answer "
                 "and %zu parts that could not be read; they are dropped\n",
                 response.size(), noAnswers, damaged);
  }
  // A call the body did not answer would otherwise wait for ever.
  for (uint32_t id : open) received.push_back(makeErrorAnswer(id, IRequestSender::ERROR_BAD_RESPONSE));
}
