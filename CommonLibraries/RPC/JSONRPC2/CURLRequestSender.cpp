/*
 * Posts JSON text to one https endpoint over a libcurl handle that is set up once and reused for
 * each call. The constructor either finishes the whole setup or leaves the handle null, which
 * sendRequest answers with ERROR_NO_CONNECTION. During a transfer libcurl calls back into the
 * object, and the callbacks leave the body, its size and the verdict on its type in members that
 * sendRequest resets beforehand and reads afterwards.
 */
#include "CURLRequestSender.h"

#include "WebTransfer.h"

#include <cstdio>
#include <strings.h>

namespace {

// The length is compared first because libcurl's header data need not end in a null, so
// strncasecmp stays within the n bytes.
bool startsWithNoCase(const char* data, size_t n, const char* prefix) {
  const size_t len = std::char_traits<char>::length(prefix);
  return n >= len && strncasecmp(data, prefix, len) == 0;
}

}  // namespace

CURLRequestSender::CURLRequestSender(const std::string& url, bool useCompression) {
  if (url.compare(0, 8, "https://") != 0) {
    if (!url.empty()) std::fprintf(stderr, "The JSON-RPC endpoint must be an https URL; no calls are sent.\n");
    return;
  }
  curl = curl_easy_init();
  if (!curl) return;
  TransferLimits limits;
  limits.connectTimeoutMs = 10000;
  limits.totalTimeoutMs = TOTAL_TIMEOUT_MS;
  limits.maxBodyBytes = MAX_RESPONSE_BYTES;
  // libcurl keeps only the pointer to this list, so it is freed in the destructor, after the
  // handle.
  hs = curl_slist_append(nullptr, "Content-Type: application/json");
  std::string error;
  const bool ok =
      setSecureTransferOptions(curl, limits, &error) &&
      curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https") == CURLE_OK &&
      curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK &&
      curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &CURLRequestSender::headerCallback) == CURLE_OK &&
      curl_easy_setopt(curl, CURLOPT_HEADERDATA, this) == CURLE_OK &&
      curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &CURLRequestSender::writeCallback) == CURLE_OK &&
      curl_easy_setopt(curl, CURLOPT_WRITEDATA, this) == CURLE_OK &&
      curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &CURLRequestSender::progressCallback) == CURLE_OK &&
      curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this) == CURLE_OK &&
      curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L) == CURLE_OK &&
      // A transfer slower than 30 bytes a second for 30 s is given up.
      curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 30L) == CURLE_OK &&
      curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 30L) == CURLE_OK &&
      curl_easy_setopt(curl, CURLOPT_URL, url.c_str()) == CURLE_OK &&
      (!useCompression || curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "gzip, deflate") == CURLE_OK) &&
      curl_easy_setopt(curl, CURLOPT_HTTPHEADER, hs) == CURLE_OK && hs != nullptr;
  if (!ok) {
    std::fprintf(stderr, "The JSON-RPC transport could not be set up (%s); no calls are sent.\n",
                 error.empty() ? "option refused" : error.c_str());
    curl_easy_cleanup(curl);
    curl = nullptr;
  }
}

CURLRequestSender::~CURLRequestSender() {
  if (curl) curl_easy_cleanup(curl);
  curl_slist_free_all(hs);
}

size_t CURLRequestSender::headerCallback(char* data, size_t size, size_t count, void* self) {
  auto* s = static_cast<CURLRequestSender*>(self);
  const size_t n = size * count;
  // Header names are case-insensitive (HTTP/2 sends them in lower case). A response without a
  // Content-Type counts as JSON.
  if (startsWithNoCase(data, n, "Content-Type:")) {
    s->isGoodResponse = std::string(data, n).find("application/json") != std::string::npos;
  }
  return n;
}

size_t CURLRequestSender::writeCallback(char* data, size_t size, size_t count, void* self) {
  auto* s = static_cast<CURLRequestSender*>(self);
  const size_t n = size * count;
  // The limit itself still passes: with 67108864 bytes counted, one more byte ends the transfer.
  if (s->responseBytes + n > MAX_RESPONSE_BYTES) {
    s->tooLarge = true;
    return 0;  // ends the transfer
  }
  s->responseBytes += n;
  s->response.write(data, std::streamsize(n));
  return n;
}

int CURLRequestSender::progressCallback(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  // A nonzero value makes curl_easy_perform fail, which sendRequest reports as
  // ERROR_NO_CONNECTION. The flag is never cleared, so later calls fail at once too.
  return static_cast<CURLRequestSender*>(self)->aborted.load() ? 1 : 0;
}

IRequestSender::ResponseType CURLRequestSender::sendRequest(const std::string& toSend, std::string& result) {
  result.clear();
  if (!curl || aborted.load()) return ERROR_NO_CONNECTION;
  isGoodResponse = true;
  tooLarge = false;
  responseBytes = 0;
  response.str(std::string());
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(toSend.size()));
  // libcurl does not copy the body; toSend outlives the blocking perform call. The explicit size
  // lets it contain null bytes.
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, toSend.data());
  const CURLcode code = curl_easy_perform(curl);
  result = response.str();
  response.str(std::string());
  // Tested before the general failure, since a write callback that returns 0 also makes code an
  // error and would otherwise pass for a lost connection.
  if (tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
    result.clear();
    return ERROR_BAD_RESPONSE;
  }
  // Here result keeps whatever part of the body had arrived.
  if (code != CURLE_OK) return ERROR_NO_CONNECTION;
  return isGoodResponse ? SUCCESS : ERROR_BAD_RESPONSE;
}
