/*
 * Runs blocking libcurl transfers, one through an easy handle or many through a multi handle.
 * fetchURL creates a handle, applies the shared options, collects the body through writeBody under
 * a byte cap, and turns libcurl's code and the HTTP status into one result. performMultiBlocking
 * drives handles that its caller has set up and finds their failures in libcurl's message queue.
 * The global initialisation comes before these calls and the clean-up after them; the test
 * certificate path is the state they share, guarded by a mutex.
 */
#include "WebTransfer.h"

#include <cstdio>
#include <mutex>

namespace {

std::mutex testCAMutex;
std::string testCAFile;

// What writeBody works on during one transfer. body points at the vector in the caller's result,
// which must stay in place until the transfer ends. tooLarge records why writeBody stopped, since
// libcurl's write error alone does not tell.
struct BodySink {
  std::vector<unsigned char>* body;
  uint64_t maxBytes;
  bool tooLarge;
};

size_t writeBody(char* ptr, size_t size, size_t nmemb, void* userdata) {
  auto* sink = static_cast<BodySink*>(userdata);
  const size_t n = size * nmemb;
  if (n == 0) {
    return 0;
  }
  // Tested before the insert, so body never grows past maxBytes: with a cap of 10 and 8 bytes
  // held, 2 more are taken but 3 are refused. This also covers a response that declares no size.
  if (uint64_t(sink->body->size()) + n > sink->maxBytes) {
    sink->tooLarge = true;
    return 0;  // stops the transfer with CURLE_WRITE_ERROR
  }
  sink->body->insert(sink->body->end(), reinterpret_cast<unsigned char*>(ptr),
                     reinterpret_cast<unsigned char*>(ptr) + n);
  return n;
}

// fetchURL does not turn on redirect following, so a 302 ends there as a failure.
bool isSuccessStatus(long status) {
  return status >= 200 && status <= 299;
}

}  // namespace

CURLcode initURLLibraryGlobally() {
  return curl_global_init(CURL_GLOBAL_ALL);
}

void cleanupURLLibraryGlobally() {
  curl_global_cleanup();
}

void setTrustedCertificateFileForTests(const std::string& pemPath) {
  std::lock_guard<std::mutex> lock(testCAMutex);
  testCAFile = pemPath;
}

bool setSecureTransferOptions(CURL* handle, const TransferLimits& limits, std::string* error) {
  if (handle == nullptr) {
    if (error) *error = "no transfer handle";
    return false;
  }
  std::string caFile;
  {
    // Copied under the lock, so that the option calls below run without holding it.
    std::lock_guard<std::mutex> lock(testCAMutex);
    caFile = testCAFile;
  }
  struct Step {
    const char* name;
    CURLcode code;
  };
  // Every option is set while this array is built, in list order; the loop then reports the first
  // refusal, when the later options have already been tried. An empty caFile skips CAINFO and
  // leaves the handle's CA setting as it is.
  const Step steps[] = {
      {"NOSIGNAL", curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L)},
      {"NOPROXY", curl_easy_setopt(handle, CURLOPT_NOPROXY, "localhost,127.0.0.1")},
      {"PROTOCOLS_STR", curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https")},
      {"REDIR_PROTOCOLS_STR", curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https")},
      {"SSL_VERIFYPEER", curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L)},
      {"SSL_VERIFYHOST", curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L)},
      {"CAINFO", caFile.empty() ? CURLE_OK : curl_easy_setopt(handle, CURLOPT_CAINFO, caFile.c_str())},
      {"CONNECTTIMEOUT_MS", curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs)},
      {"TIMEOUT_MS", curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, limits.totalTimeoutMs)},
      {"LOW_SPEED_LIMIT", curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, limits.lowSpeedBytesPerSecond)},
      {"LOW_SPEED_TIME", curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, limits.lowSpeedSeconds)},
      {"MAXFILESIZE_LARGE",
       curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(limits.maxBodyBytes))},
      {"USERAGENT", curl_easy_setopt(handle, CURLOPT_USERAGENT, "libcurl-agent/1.0")},
  };
  for (const Step& s : steps) {
    if (s.code != CURLE_OK) {
      if (error) *error = std::string("option ") + s.name + " refused: " + curl_easy_strerror(s.code);
      return false;
    }
  }
  return true;
}

WebFetchResult fetchURL(const std::string& url, const TransferLimits& limits) {
  WebFetchResult result;
  CURL* handle = curl_easy_init();
  if (handle == nullptr) {
    result.curlCode = CURLE_FAILED_INIT;
    result.error = "could not create a transfer";
    return result;
  }
  // libcurl keeps the addresses of errorBuffer and sink, so both must outlive the handle's last
  // use.
  char errorBuffer[CURL_ERROR_SIZE] = {0};
  BodySink sink{&result.body, limits.maxBodyBytes, false};
  std::string optionError;
  if (!setSecureTransferOptions(handle, limits, &optionError) ||
      curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorBuffer) != CURLE_OK ||
      curl_easy_setopt(handle, CURLOPT_URL, url.c_str()) != CURLE_OK ||
      curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, writeBody) != CURLE_OK ||
      curl_easy_setopt(handle, CURLOPT_WRITEDATA, &sink) != CURLE_OK) {
    curl_easy_cleanup(handle);
    result.curlCode = CURLE_FAILED_INIT;
    result.error = optionError.empty() ? "transfer options refused" : optionError;
    return result;
  }

  result.curlCode = curl_easy_perform(handle);
  // Must come before the clean-up, which frees the handle. The status is filled in even when the
  // transfer failed, if a response had arrived.
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &result.httpStatus);
  curl_easy_cleanup(handle);

  // Two routes lead here: libcurl gives up on the size with CURLE_FILESIZE_EXCEEDED, or writeBody
  // refuses the bytes and curlCode is CURLE_WRITE_ERROR.
  result.bodyTooLarge = sink.tooLarge || result.curlCode == CURLE_FILESIZE_EXCEEDED;
  if (result.curlCode != CURLE_OK) {
    result.error = result.bodyTooLarge ? "body larger than " + std::to_string(limits.maxBodyBytes) + " bytes"
                   : errorBuffer[0] ? std::string(errorBuffer)
                                    : std::string(curl_easy_strerror(result.curlCode));
  } else if (!isSuccessStatus(result.httpStatus)) {
    result.error = "HTTP status " + std::to_string(result.httpStatus);
  } else {
    result.ok = true;
  }
  if (!result.ok) {
    // A failed transfer may have left part of a body or an error page here.
    result.body.clear();
    result.body.shrink_to_fit();
  }
  return result;
}

bool performMultiBlocking(CURLM* multiHandle) {
  int running = 0;
  CURLMcode mc = curl_multi_perform(multiHandle, &running);
  std::printf("runningHandles: %d\n", running);
  std::fflush(stdout);
  bool error = false;
  if (mc != CURLM_OK) {
    std::fprintf(stderr, "curl_multi_perform() failed, code %d\n", int(mc));
    error = true;
  }
  // An error of the multi handle itself ends the loop, possibly with transfers unfinished. A
  // single failed transfer does not; it shows up only in the messages read below.
  while (running > 0 && !error) {
    long timeoutMs = -1;
    curl_multi_timeout(multiHandle, &timeoutMs);
    // Wait on libcurl's sockets; without a time-out from libcurl wake at least once a second.
    const int waitMs = (timeoutMs < 0 || timeoutMs > 1000) ? 1000 : int(timeoutMs);
    mc = curl_multi_poll(multiHandle, nullptr, 0, waitMs, nullptr);
    if (mc != CURLM_OK) {
      std::fprintf(stderr, "curl_multi_poll() failed, code %d\n", int(mc));
      error = true;
      break;
    }
    mc = curl_multi_perform(multiHandle, &running);
    if (mc != CURLM_OK) {
      std::fprintf(stderr, "curl_multi_perform() failed, code %d\n", int(mc));
      error = true;
    }
  }

  int queued = 0;
  // Each call takes one message off the queue and returns null when none is left. The queue is
  // read even after an error, so transfers that did finish are still checked.
  while (CURLMsg* msg = curl_multi_info_read(multiHandle, &queued)) {
    if (msg->msg != CURLMSG_DONE) {
      std::fprintf(stderr, "Error: msg->msg: %d\n", int(msg->msg));
      error = true;
      continue;
    }
    if (msg->data.result != CURLE_OK) {
      std::fprintf(stderr, "Error: msg->data.result: %d\n", int(msg->data.result));
      error = true;
      continue;
    }
    // A transfer that ended with an error page has not delivered what was asked for.
    long status = 0;
    curl_easy_getinfo(msg->easy_handle, CURLINFO_RESPONSE_CODE, &status);
    // Status 0 means that no response code was received, so the result code alone decides.
    if (status != 0 && !isSuccessStatus(status)) {
      std::fprintf(stderr, "Error: HTTP status: %ld\n", status);
      error = true;
    }
  }
  return !error;
}
