#ifndef ACCOUNTCALLS_H_INCLUDED
#define ACCOUNTCALLS_H_INCLUDED

// The remote methods of the account service: the calls, the records their answers become, and
// readers that check an answer's shape before anything of it is used. Every answer comes from
// outside and is read only after its kind is known.

#include "IRPC.h"
#include "PackageLists.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Each method answers under its own fixed caller id.
namespace AccountCallId {
constexpr uint32_t AUTHENTICATE = 0;
constexpr uint32_t SUBSCRIPTION_DATA = 2;
constexpr uint32_t INFO_FILES = 3;
constexpr uint32_t GLOBAL_FEATURES = 4;
constexpr uint32_t NONCE = 5;
constexpr uint32_t CREATE_ACCOUNT = 6;
constexpr uint32_t DOWNLOAD_USER_DATA = 7;
constexpr uint32_t UPLOAD_USER_DATA = 8;
}  // namespace AccountCallId

// One package description file as the service sends it.
struct ReceivedFile {
  std::string name;
  std::string content;
};

// Catalogue entries: objects with a string "name", an integer "version" (0 ... 2^32-1) and a
// non-negative integer "spaceReq".
template <>
std::vector<SubscriptionDataElement>*
ArrayValue::createNative<std::vector<SubscriptionDataElement>>() const;
// Description files: objects with the strings "name" and "content".
template <>
std::vector<ReceivedFile>* ArrayValue::createNative<std::vector<ReceivedFile>>() const;

// The calls. Each queues one request with `caller` as receiver; the client owns the parameters.
void getNonce(IRPC* rpc, IRemoteProcedureCaller* caller, uint32_t id);
void getGlobalFeatures(IRPC* rpc, IRemoteProcedureCaller* caller, uint32_t id);
void callAuthenticate(IRPC* rpc, IRemoteProcedureCaller* caller, const std::string& account,
                      const std::string& password);
void callGetSubscriptionData(IRPC* rpc, IRemoteProcedureCaller* caller, const std::string& subId);
void callGetInfoFiles(IRPC* rpc, IRemoteProcedureCaller* caller, const std::string& subId,
                      const std::vector<std::string>& packageNames);
void callCreateAccount(IRPC* rpc, IRemoteProcedureCaller* caller, const std::string& account,
                       const std::string& password, const std::string& nonce,
                       const std::string& answer);
void callDownloadUserData(IRPC* rpc, IRemoteProcedureCaller* caller, const std::string& subId,
                          const std::string& password, const std::string& fileName,
                          const std::string& nonce, const std::string& answer);
void callUploadUserData(IRPC* rpc, IRemoteProcedureCaller* caller, const std::string& subId,
                        const std::string& password, const std::string& fileName,
                        const std::string& payload, const std::string& nonce,
                        const std::string& answer);

// The proof that a request comes from this program: the SHA-256 of the nonce followed by the
// key, as 64 lower-case hexadecimal characters. The key is a setting, never a built-in value.
std::string solveNonceChallenge(const std::string& nonce, const std::string& key);

// Shape-checked readers of an answer (null or another kind: false, `out` untouched).
bool readIntegerResult(const IRPCValue* result, long& out);
bool readStringResult(const IRPCValue* result, std::string& out);
// An object whose members are all strings.
bool readFeatureList(const IRPCValue* result, std::map<std::string, std::string>& out);
// The answer of downloadUserData: an integer "resultCode", and the string "content" when the
// code is 0 (success).
bool readUserDataResult(const IRPCValue* result, long& resultCode, std::string& content);

// Whether the feature list allows creating accounts in the program ("Default.createAccountInApp"
// read as a number; missing: no).
bool allowsAccountCreation(const std::map<std::string, std::string>& features);

// The box text for an answer of an unexpected shape; without a support address that part is
// left out.
std::wstring protocolErrorText(const std::string& supportEmail);

#endif
