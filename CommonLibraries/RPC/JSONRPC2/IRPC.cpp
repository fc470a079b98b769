/*
 * Routes the memory of JSON nodes through JSONNodeArena, frees value trees, builds scalar nodes
 * and looks up object members. Deleting a container deletes its elements through their virtual
 * destructors, so a whole tree goes with its root. Each node still hands back its own memory,
 * whether it came from an arena or the heap.
 */
#include "IRPC.h"

#include "JSONNodeArena.h"

void* IRPCValue::operator new(std::size_t size) {
  return JSONNodeArena::allocateOnHeap(size);
}

void* IRPCValue::operator new(std::size_t size, JSONNodeArena& arena) {
  return arena.allocate(size);
}

void IRPCValue::operator delete(void* node) noexcept {
  JSONNodeArena::release(node);
}

void IRPCValue::operator delete(void* node, JSONNodeArena&) noexcept {
  JSONNodeArena::release(node);
}

ArrayValue::~ArrayValue() {
  for (IRPCValue* v : values) delete v;
}

ObjectValue::~ObjectValue() {
  for (auto& entry : values) delete entry.second;
}

IRPCValue* createRPCValue(const std::string& value) {
  return new StringValue(value);
}

IRPCValue* createRPCValue(const char* value) {
  return new StringValue(value ? std::string(value) : std::string());
}

IRPCValue* createRPCValue(long value) {
  return new IntegerValue(value);
}

IRPCValue* createRPCValue(double value) {
  return new FloatValue(value);
}

IRPCValue* createRPCValue(bool value) {
  return new BooleanValue(value);
}

IRPCValue* getObjectField(const ObjectValue& object, const std::string& key, IRPCValue::Type type) {
  auto it = object.values.find(key);
  if (it == object.values.end()) return nullptr;
  // The typed overload casts the returned pointer statically, so the kind must be checked here;
  // UNKNOWN skips the check.
  if (type != IRPCValue::UNKNOWN && (!it->second || it->second->getType() != type)) return nullptr;
  return it->second;
}

IRPCValue* stealObjectField(ObjectValue& object, const std::string& key) {
  auto it = object.values.find(key);
  if (it == object.values.end()) return nullptr;
  IRPCValue* v = it->second;
  // Erasing drops only the pointer, so the object's destructor no longer reaches the node the
  // caller now owns.
  object.values.erase(it);
  return v;
}

bool hasJSONRPCField(const ObjectValue& object) {
  const StringValue* v = getObjectField<StringValue>(object, "jsonrpc");
  // A number 2.0 does not pass: the typed lookup gives null for a FloatValue.
  return v && v->value == "2.0";
}

template <>
std::map<std::string, std::string>* ObjectValue::createNative<std::map<std::string, std::string>>() const {
  auto* out = new std::map<std::string, std::string>();
  for (const auto& entry : values) {
    // Only text fields carry over; the service sends nothing else here.
    if (entry.second && entry.second->getType() == STRING)
      (*out)[entry.first] = static_cast<const StringValue*>(entry.second)->value;
  }
  return out;
}
