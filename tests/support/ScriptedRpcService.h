#ifndef SCRIPTEDRPCSERVICE_H_INCLUDED
#define SCRIPTEDRPCSERVICE_H_INCLUDED

// The JSON-RPC side of a loopback account service for tests (needs the JSON-RPC library): each
// call of a request body is answered with the result text scripted for its method, a service
// error ("Service down.", code 7) where that text is "error", and true where none is scripted.
// Serve it with `http.handle("/rpc", [&](const std::string& b) { return service.answer(b); })`.

#include "IRPC.h"
#include "JSONParser.h"
#include "LoopbackHttpServer.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class ScriptedRpcService {
 public:
  // Answers a method from its parameters before the script is asked; empty: not answered here.
  using Computed =
      std::function<std::string(const std::string& method, const std::vector<IRPCValue*>& params)>;

  // Answers each call in a request body with `resultOf(method, params)`: a JSON result text, or
  // "error" for a service error. Services with their own bookkeeping use it directly.
  using ResultOf =
      std::function<std::string(const std::string& method, const std::vector<IRPCValue*>& params)>;
  static LoopbackHttpServer::Response answerCalls(const std::string& body, const ResultOf& resultOf) {
    LoopbackHttpServer::Response response;
    response.contentType = "application/json";
    JSONParser parser;
    for (size_t i = 0; i < body.size(); ++i) {
      if (parser.parse(body[i], i + 1 < body.size() ? body[i + 1] : '\0') != IJSONParser::SUCCESS)
        continue;
      std::unique_ptr<IRPCValue> call(parser.stealResult());
      parser.reset();
      auto& object = static_cast<ObjectValue&>(*call);
      const auto* id = getObjectField<IntegerValue>(object, "id");
      const auto* name = getObjectField<StringValue>(object, "method");
      const auto* params = getObjectField<ArrayValue>(object, "params");
      const std::string result = resultOf(name ? name->value : std::string(),
                                          params ? params->values : std::vector<IRPCValue*>());
      response.body +=
          "{\"jsonrpc\": \"2.0\", \"id\": " + std::to_string(id ? id->value : 0) +
          (result == "error" ? ", \"error\": {\"code\": 7, \"message\": \"Service down.\"}}"
                             : ", \"result\": " + result + "}");
    }
    return response;
  }
  // The string parameters of a call; others read as "".
  static std::vector<std::string> stringParams(const std::vector<IRPCValue*>& params) {
    std::vector<std::string> texts;
    for (const IRPCValue* v : params)
      texts.push_back(v->getType() == IRPCValue::STRING ? static_cast<const StringValue*>(v)->value : "");
    return texts;
  }

  LoopbackHttpServer::Response answer(const std::string& body) {
    return answerCalls(body, [this](const std::string& method, const std::vector<IRPCValue*>& params) {
      std::lock_guard<std::mutex> lock(mutex);
      methods.push_back(method);
      std::string result = computed ? computed(method, params) : std::string();
      if (result.empty()) result = results.count(method) ? results[method] : "true";
      return result;
    });
  }

  // How often the method was called.
  size_t calls(const std::string& method) {
    std::lock_guard<std::mutex> lock(mutex);
    return size_t(std::count(methods.begin(), methods.end(), method));
  }
  // Sets the scripted result of a method (JSON text, or "error").
  void script(const std::string& method, const std::string& result) {
    std::lock_guard<std::mutex> lock(mutex);
    results[method] = result;
  }

  Computed computed;

 private:
  std::mutex mutex;
  std::map<std::string, std::string> results;
  std::vector<std::string> methods;
};

#endif
