#ifndef WEBTRANSFER_H_INCLUDED
#define WEBTRANSFER_H_INCLUDED

// libcurl set-up shared by every transfer of the program: the global initialisation, the one
// place where a transfer's safety options are set, a blocking single fetch and the driver of
// multi handles.

#include <curl/curl.h>

#include <cstdint>
#include <string>
#include <vector>

// Bounds of one transfer, so that a hung or hostile server cannot hold a thread or fill memory.
// A transfer slower than `lowSpeedBytesPerSecond` (0: no such check) for `lowSpeedSeconds` is
// cut, as is one that takes longer than `totalTimeoutMs` (0: none) in all. Downloads of bulk
// data set both, so a trickling body cannot hold them for ever; a call whose answer the server
// may take a while to compute keeps the low-speed check off and relies on the total limit.
struct TransferLimits {
  long connectTimeoutMs = 10000;
  long totalTimeoutMs = 30000;
  uint64_t maxBodyBytes = 16u * 1024u * 1024u;
  long lowSpeedBytesPerSecond = 0;
  long lowSpeedSeconds = 30;
};

// The outcome of one fetch. `ok` only when libcurl reported no error and the status was 2xx;
// otherwise `body` is empty and `error` says why.
struct WebFetchResult {
  bool ok = false;
  CURLcode curlCode = CURLE_OK;
  long httpStatus = 0;
  bool bodyTooLarge = false;
  std::string error;
  std::vector<unsigned char> body;
};

// libcurl's global initialisation with all features; once, on the main thread, before any
// transfer. Returns libcurl's result code.
CURLcode initURLLibraryGlobally();

// libcurl's global clean-up; once, after every transfer has ended.
void cleanupURLLibraryGlobally();

// A check hook for libcurl result codes; it does nothing.
inline void curl_assert(CURLcode) {}

// Sets the options every transfer of the program runs with: no signals, no proxy for the loopback
// addresses, http and https only (also on redirects), the peer's certificate and host name checked
// against the system's CA store, connect and total time-outs, the low-speed cut, a declared-size
// cap and the user agent. Returns false, with the reason in `error` when given, when any option was refused: the
// caller must then not perform the transfer.
bool setSecureTransferOptions(CURL* handle, const TransferLimits& limits, std::string* error = nullptr);

// Runs one GET on the calling thread and returns its outcome; the body is capped at
// `limits.maxBodyBytes` (a larger body fails with `bodyTooLarge`).
WebFetchResult fetchURL(const std::string& url, const TransferLimits& limits = TransferLimits());

// Drives every transfer of the multi handle until all have ended, waiting on libcurl's sockets
// between steps (never spinning). Returns true when every transfer ended without error; a transfer
// that ended with a non-2xx HTTP status counts as an error. The easy handles stay added to the
// multi handle for the caller to inspect and remove. Their bounds come from their own options
// (see setSecureTransferOptions).
bool performMultiBlocking(CURLM* multiHandle);

// For tests only: trust the certificates in this PEM file in place of the system's CA store
// (an empty path returns to the system store). Verification itself stays on.
void setTrustedCertificateFileForTests(const std::string& pemPath);

#endif
