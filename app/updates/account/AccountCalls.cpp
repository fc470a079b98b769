/*
 * Queues the remote calls of the account service and turns their answers into typed values. A call
 * packs its arguments by position and passes them on with a receiver and an id; the answer goes to
 * that receiver, not back through the return value. The readers check the shape of an answer and
 * write their outputs only after the check has passed. Arrays of records go through the
 * createNative specialisations to readRecords, which picks the matching readElement overload.
 * Nothing here keeps state between calls.
 */
#include "AccountCalls.h"

#include "SHA2.h"
#include "StringUtils.h"

#include <climits>
#include <memory>

namespace {

// Gives null for a null value as well as for another kind, so callers need one test. The kind must
// be checked first, as static_cast does not check it.
const ObjectValue* asObject(const IRPCValue* v) {
  return v && v->getType() == IRPCValue::OBJECT ? static_cast<const ObjectValue*>(v) : nullptr;
}

bool readElement(const ObjectValue& object, SubscriptionDataElement& out) {
  const auto* name = getObjectField<StringValue>(object, "name");
  const auto* version = getObjectField<IntegerValue>(object, "version");
  const auto* space = getObjectField<IntegerValue>(object, "spaceReq");
  if (!name || !version || !space) return false;
  // The sign is tested before the cast, which would turn -1 into a huge number. Where long has 64
  // bits, 4294967295 passes and 4294967296 is refused.
  if (version->value < 0 || static_cast<unsigned long>(version->value) > UINT32_MAX ||
      space->value < 0)
    return false;
  out.name = name->value;
  out.version = static_cast<uint32_t>(version->value);
  out.space = static_cast<uint64_t>(space->value);
  return true;
}

bool readElement(const ObjectValue& object, ReceivedFile& out) {
  const auto* name = getObjectField<StringValue>(object, "name");
  const auto* content = getObjectField<StringValue>(object, "content");
  if (!name || !content) return false;
  out.name = name->value;
  out.content = content->value;
  return true;
}

// All or nothing: if the second of three elements is bad, the result is null and the unique_ptr
// frees the record already read. An empty array gives an empty vector, not null. The caller owns
// the result.
template <typename Record>
std::vector<Record>* readRecords(const std::vector<IRPCValue*>& values) {
  auto records = std::make_unique<std::vector<Record>>();
  records->reserve(values.size());
  for (const IRPCValue* v : values) {
    const ObjectValue* object = asObject(v);
    Record record;
    if (!object || !readElement(*object, record)) return nullptr;
    records->push_back(std::move(record));
  }
  return records.release();
}

// The order of the texts is the order of the remote method's parameters. The raw pointers are not
// freed here, since they are handed on with the call.
std::vector<IRPCValue*> strings(std::initializer_list<std::string> texts) {
  std::vector<IRPCValue*> values;
  for (const std::string& t : texts) values.push_back(createRPCValue(t));
  return values;
}

}  // namespace

template <>
std::vector<SubscriptionDataElement>*
ArrayValue::createNative<std::vector<SubscriptionDataElement>>() const {
  return readRecords<SubscriptionDataElement>(values);
}

template <>
std::vector<ReceivedFile>* ArrayValue::createNative<std::vector<ReceivedFile>>() const {
  return readRecords<ReceivedFile>(values);
}

// The id comes from the caller here and in getGlobalFeatures, while the calls below pass their own
// constant.
void getNonce(IRPC* rpc, IRemoteProcedureCaller* caller, uint32_t id) {
  rpc->callRemoteProcedure("getNonce", {}, caller, id, true);
}

void getGlobalFeatures(IRPC* rpc, IRemoteProcedureCaller* caller, uint32_t id) {
  rpc->callRemoteProcedure("getGlobalFeatures", {}, caller, id, true);
}

void callAuthenticate(IRPC* rpc, IRemoteProcedureCaller* caller, const std::string& account,
                      const std::string& password) {
  rpc->callRemoteProcedure("authenticate", strings({account, password}), caller,
                           AccountCallId::AUTHENTICATE, true);
}

void callGetSubscriptionData(IRPC* rpc, IRemoteProcedureCaller* caller, const std::string& subId) {
  rpc->callRemoteProcedure("getSubscriptionData", strings({subId}), caller,
                           AccountCallId::SUBSCRIPTION_DATA, true);
}

void callGetInfoFiles(IRPC* rpc, IRemoteProcedureCaller* caller, const std::string& subId,
                      const std::vector<std::string>& packageNames) {
  // The package names travel as one nested array, so the call has two parameters however many
  // packages are asked for.
  rpc->callRemoteProcedure("getInfoFiles",
                           {createRPCValue(subId), ArrayValue::create(packageNames)}, caller,
                           AccountCallId::INFO_FILES, true);
}

void callCreateAccount(IRPC* rpc, IRemoteProcedureCaller* caller, const std::string& account,
                       const std::string& password, const std::string& nonce,
                       const std::string& answer) {
  rpc->callRemoteProcedure("createAccount", strings({account, password, nonce, answer}), caller,
                           AccountCallId::CREATE_ACCOUNT, true);
}

void callDownloadUserData(IRPC* rpc, IRemoteProcedureCaller* caller, const std::string& subId,
                          const std::string& password, const std::string& fileName,
                          const std::string& nonce, const std::string& answer) {
  rpc->callRemoteProcedure("downloadUserData", strings({subId, password, fileName, nonce, answer}),
                           caller, AccountCallId::DOWNLOAD_USER_DATA, true);
}

void callUploadUserData(IRPC* rpc, IRemoteProcedureCaller* caller, const std::string& subId,
                        const std::string& password, const std::string& fileName,
                        const std::string& payload, const std::string& nonce,
                        const std::string& answer) {
  rpc->callRemoteProcedure("uploadUserData",
                           strings({subId, password, fileName, payload, nonce, answer}), caller,
                           AccountCallId::UPLOAD_USER_DATA, true);
}

// The order matters for the digest: nonce "ab" and key "cd" hash "abcd", and swapping them would
// give another proof.
std::string solveNonceChallenge(const std::string& nonce, const std::string& key) {
  return sha256(nonce + key);
}

bool readIntegerResult(const IRPCValue* result, long& out) {
  if (!result || result->getType() != IRPCValue::INTEGER) return false;
  out = static_cast<const IntegerValue*>(result)->value;
  return true;
}

bool readStringResult(const IRPCValue* result, std::string& out) {
  if (!result || result->getType() != IRPCValue::STRING) return false;
  out = static_cast<const StringValue*>(result)->value;
  return true;
}

// All members are checked before the conversion, so one null or non-string member refuses the
// whole list. On success the old contents of `out` are replaced; an empty object gives an empty
// map and true.
bool readFeatureList(const IRPCValue* result, std::map<std::string, std::string>& out) {
  const ObjectValue* object = asObject(result);
  if (!object) return false;
  for (const auto& member : object->values)
    if (!member.second || member.second->getType() != IRPCValue::STRING) return false;
  std::unique_ptr<std::map<std::string, std::string>> features(
      object->createNative<std::map<std::string, std::string>>());
  out = std::move(*features);
  return true;
}

bool readUserDataResult(const IRPCValue* result, long& resultCode, std::string& content) {
  const ObjectValue* object = asObject(result);
  if (!object) return false;
  const auto* code = getObjectField<IntegerValue>(*object, "resultCode");
  if (!code) return false;
  const auto* text = getObjectField<StringValue>(*object, "content");
  // Success must bring content, though it may be empty. Another code may come without it: code 3
  // alone gives true, 3 and an empty string, while code 0 alone gives false with both outputs
  // untouched.
  if (code->value == 0 && !text) return false;
  resultCode = code->value;
  content = text ? text->value : std::string();
  return true;
}

// A missing entry means no, "0" means no and "1" means yes.
bool allowsAccountCreation(const std::map<std::string, std::string>& features) {
  const auto it = features.find("Default.createAccountInApp");
  return it != features.end() && convertStringTo<int>(it->second) != 0;
}

// With an address the text ends in the address itself, without a full stop behind it.
std::wstring protocolErrorText(const std::string& supportEmail) {
  std::wstring text = L"Protocol error while server communication.\nPlease update Veltrin";
  if (supportEmail.empty()) return text + L".";
  return text + L" or contact support via: " + convertUtf8ToWString(supportEmail);
}
