#ifndef IRPC_H_INCLUDED
#define IRPC_H_INCLUDED

// The value tree that carries every JSON value between the program and the JSON-RPC service,
// and the client interfaces. A node belongs to whoever holds its pointer; containers own their
// elements and delete them; nothing is shared. Never store a null pointer in a container.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

class JSONNodeArena;

class IRPCValue {
 public:
  enum Type { NIL = 0, BOOLEAN, FLOAT, INTEGER, STRING, ARRAY, OBJECT, UNKNOWN, TYPE_COUNT };
  static constexpr Type typeId = UNKNOWN;

  virtual Type getType() const { return UNKNOWN; }
  virtual ~IRPCValue() = default;

  // A reader makes its nodes in its arena (`new (arena) ...`, see JSONNodeArena); every node,
  // made either way, is deleted on its own.
  static void* operator new(std::size_t size);
  static void* operator new(std::size_t size, JSONNodeArena& arena);
  static void operator delete(void* node) noexcept;
  // Only for a constructor that throws.
  static void operator delete(void* node, JSONNodeArena& arena) noexcept;
};

class NULLValue : public IRPCValue {
 public:
  static constexpr Type typeId = NIL;
  Type getType() const override { return NIL; }
};

template <typename Native, IRPCValue::Type Kind>
class ScalarValue : public IRPCValue {
 public:
  static constexpr Type typeId = Kind;
  explicit ScalarValue(const Native& v) : value(v) {}
  explicit ScalarValue(Native&& v) : value(std::move(v)) {}
  Type getType() const override { return Kind; }
  Native value;
};

typedef ScalarValue<bool, IRPCValue::BOOLEAN> BooleanValue;
typedef ScalarValue<double, IRPCValue::FLOAT> FloatValue;
typedef ScalarValue<long, IRPCValue::INTEGER> IntegerValue;
typedef ScalarValue<std::string, IRPCValue::STRING> StringValue;

class ArrayValue : public IRPCValue {
 public:
  static constexpr Type typeId = ARRAY;
  ArrayValue() = default;
  ArrayValue(std::initializer_list<IRPCValue*> init) : values(init) {}
  ~ArrayValue() override;
  ArrayValue(const ArrayValue&) = delete;
  ArrayValue& operator=(const ArrayValue&) = delete;
  Type getType() const override { return ARRAY; }

  // A new array with one node per element, made by createRPCValue.
  template <typename Container>
  static ArrayValue* create(const Container& c);

  // A new container with one record per element, in array order, each element an object whose
  // members are copied into the record by key. Null when an element or a member has another
  // shape. The instances live with their record types.
  template <typename Container>
  Container* createNative() const;

  std::vector<IRPCValue*> values;
};

class ObjectValue : public IRPCValue {
 public:
  static constexpr Type typeId = OBJECT;
  ObjectValue() = default;
  ObjectValue(std::initializer_list<std::pair<const std::string, IRPCValue*>> init) : values(init) {}
  ~ObjectValue() override;
  ObjectValue(const ObjectValue&) = delete;
  ObjectValue& operator=(const ObjectValue&) = delete;
  Type getType() const override { return OBJECT; }

  template <typename Native>
  Native* createNative() const;

  // Keys ordered byte-wise.
  std::map<std::string, IRPCValue*> values;
};

// A new scalar node holding a copy of the value.
IRPCValue* createRPCValue(const std::string& value);
IRPCValue* createRPCValue(const char* value);
IRPCValue* createRPCValue(long value);
IRPCValue* createRPCValue(double value);
IRPCValue* createRPCValue(bool value);

// The node under `key` (still owned by the object); null when absent or, unless `type` is
// UNKNOWN, of another kind.
IRPCValue* getObjectField(const ObjectValue& object, const std::string& key, IRPCValue::Type type);

// The same, typed by the node class.
template <typename Node>
Node* getObjectField(const ObjectValue& object, const std::string& key) {
  return static_cast<Node*>(getObjectField(object, key, Node::typeId));
}

// Takes the node out of the object; the caller owns it. Null when absent.
IRPCValue* stealObjectField(ObjectValue& object, const std::string& key);

// True when "jsonrpc" is the string "2.0".
bool hasJSONRPCField(const ObjectValue& object);

template <typename Container>
ArrayValue* ArrayValue::create(const Container& c) {
  ArrayValue* a = new ArrayValue();
  a->values.reserve(c.size());
  for (const auto& element : c) a->values.push_back(createRPCValue(element));
  return a;
}

template <>
std::map<std::string, std::string>* ObjectValue::createNative<std::map<std::string, std::string>>() const;

// --- The client interfaces

// Receives the answer of a call. `id` is the caller's own number. The receiver owns `result`
// and `data` (which may be null) and deletes them.
class IRemoteProcedureCaller {
 public:
  virtual ~IRemoteProcedureCaller() = default;
  virtual void OnProcedureResult(IRPCValue* result, uint32_t id) = 0;
  virtual void OnProcedureError(int32_t code, const std::string& message, IRPCValue* data,
                                uint32_t id) = 0;
};

// A local procedure a peer may call.
class IRemoteProcedureCallReceiver {
 public:
  virtual ~IRemoteProcedureCallReceiver() = default;
  virtual IRPCValue* callProcedure(const std::string& procedure,
                                   const std::vector<IRPCValue*>& params) = 0;
};

class IRPC {
 public:
  // Queues a call. With a caller its answer comes back through the caller (in update());
  // without one it is a notification. With deleteValues the client owns the parameters.
  virtual bool callRemoteProcedure(const std::string& procedure, const std::vector<IRPCValue*>& values,
                                   IRemoteProcedureCaller* caller, uint32_t id, bool deleteValues) = 0;
  virtual void registerCallReceiver(const std::string& procedure,
                                    IRemoteProcedureCallReceiver* receiver) = 0;
  virtual void unregisterCallReceiver(const std::string& procedure,
                                      IRemoteProcedureCallReceiver* receiver) = 0;
  // Forgets every call waiting for this caller: its answers then reach nobody.
  virtual void removeProcedureCaller(IRemoteProcedureCaller* caller) = 0;
  // Main thread, once per frame: delivers the answers that have arrived.
  virtual void update() = 0;
  virtual ~IRPC() = default;
};

#endif
