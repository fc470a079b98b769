#ifndef CURLREQUESTSENDER_H_INCLUDED
#define CURLREQUESTSENDER_H_INCLUDED

#include "IRequestSender.h"

#include <curl/curl.h>

#include <atomic>
#include <cstdint>
#include <sstream>
#include <string>

// Sends each request as one HTTPS POST of JSON to a fixed URL. The peer's certificate and host
// name are always checked; a transfer is bounded in time and size. A URL that is not https
// sends nothing: every request fails at once as ERROR_NO_CONNECTION.
class CURLRequestSender : public IRequestSender {
 public:
  // Answers larger than this are refused (ERROR_BAD_RESPONSE).
  static constexpr uint64_t MAX_RESPONSE_BYTES = 64u * 1024u * 1024u;
  static constexpr long TOTAL_TIMEOUT_MS = 90000;

  explicit CURLRequestSender(const std::string& url, bool useCompression = false);
  ~CURLRequestSender() override;
  CURLRequestSender(const CURLRequestSender&) = delete;
  CURLRequestSender& operator=(const CURLRequestSender&) = delete;

  ResponseType sendRequest(const std::string& toSend, std::string& result) override;
  void abortTransfers() override { aborted.store(true); }

  // Whether the transfer options were all accepted (false also for a URL that is not https).
  bool isUsable() const { return curl != nullptr; }

 private:
  static size_t headerCallback(char* data, size_t size, size_t count, void* self);
  static size_t writeCallback(char* data, size_t size, size_t count, void* self);
  static int progressCallback(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t);

  CURL* curl = nullptr;
  std::ostringstream response;
  uint64_t responseBytes = 0;
  bool isGoodResponse = true;
  bool tooLarge = false;
  std::atomic<bool> aborted{false};
  curl_slist* hs = nullptr;
};

#endif
