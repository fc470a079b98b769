#ifndef PROCEDURECALLADAPTER_H_INCLUDED
#define PROCEDURECALLADAPTER_H_INCLUDED

#include "IRPC.h"

#include <functional>
#include <string>

// The receiver of one remote call's answer as two functions. Create it with new for one call:
// it deletes itself after handing on the answer, and nobody else deletes it. Both functions
// must be set; they own the value they are given.
class ProcedureCallAdapter : public IRemoteProcedureCaller {
 public:
  using OnResult = std::function<void(IRPCValue* result, uint32_t id)>;
  using OnError = std::function<void(int code, const std::string& message, IRPCValue* data, uint32_t id)>;

  ProcedureCallAdapter(const OnResult& onResult, const OnError& onError)
      : onResult(onResult), onError(onError) {}

  void OnProcedureResult(IRPCValue* result, uint32_t id) override {
    onResult(result, id);
    delete this;
  }
  void OnProcedureError(int32_t code, const std::string& message, IRPCValue* data, uint32_t id) override {
    onError(code, message, data, id);
    delete this;
  }

 private:
  ~ProcedureCallAdapter() override = default;

  OnResult onResult;
  OnError onError;
};

#endif
