/*
 * Prints through the CUPS server, using libcups loaded on first use into a table of function
 * pointers. SpoolerPrinterNames lists printers over a short-lived connection. A SpoolerPrinter
 * keeps one connection, the open printer's name and the current job number. Open checks that the
 * printer exists. The first Write creates a job and starts one raw document, and later writes
 * stream into it. EndJob finishes the document, and Close ends any job and drops the connection.
 */
#include "platform/PlatformSpooler.h"

#include <cstring>
#include <cups/cups.h>
#include <dlfcn.h>
#include <mutex>

namespace platform {

namespace {

// libcups is loaded when the spooler is first used, not with the library:
// it pulls in some two dozen libraries, which every program linking us
// would otherwise load at start-up although few print through the spooler.
#define SLIPFORGE_CUPS_FUNCTIONS(X)                                                       \
  X(httpConnect2) X(httpClose) X(httpAssembleURIf) X(cupsServer) X(cupsEncryption)        \
  X(cupsLastError) X(cupsDoRequest) X(cupsCreateJob) X(cupsStartDocument)                 \
  X(cupsCancelJob2) X(cupsWriteRequestData) X(cupsFinishDocument) X(ippPort)              \
  X(ippNewRequest) X(ippAddString) X(ippFirstAttribute) X(ippNextAttribute) X(ippGetName) \
  X(ippGetValueTag) X(ippGetString) X(ippDelete)

// One pointer member per listed libcups call, typed with decltype of its header declaration so
// every call keeps the library's signature.
struct Cups {
#define SLIPFORGE_CUPS_POINTER(name) decltype(&::name) name = nullptr;
  SLIPFORGE_CUPS_FUNCTIONS(SLIPFORGE_CUPS_POINTER)
#undef SLIPFORGE_CUPS_POINTER
};

// The loaded functions, or null when libcups is not there.
const Cups* LoadCups() {
  static Cups cups;
  static bool loaded = false;
  static std::once_flag once;
  // call_once runs the load a single time even with several threads. If the library or any symbol
  // is missing, loaded stays false and every later call gets null without retrying.
  std::call_once(once, [] {
    void* library = dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!library) return;
    bool all = true;
#define SLIPFORGE_CUPS_BIND(name)                                             \
  cups.name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name)); \
  all = all && cups.name;
    SLIPFORGE_CUPS_FUNCTIONS(SLIPFORGE_CUPS_BIND)
#undef SLIPFORGE_CUPS_BIND
    loaded = all;  // the library stays loaded for the process
  });
  return loaded ? &cups : nullptr;
}

constexpr int kConnectTimeoutMs = 30000;

http_t* ConnectToServer(const Cups& c) {
  return c.httpConnect2(c.cupsServer(), c.ippPort(), nullptr, AF_UNSPEC, c.cupsEncryption(), 1,
                        kConnectTimeoutMs, nullptr);
}

// IPP status codes up to IPP_STATUS_OK_EVENTS_COMPLETE form the successful range, so every ok
// variant counts.
bool Succeeded(const Cups& c) { return c.cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE; }

}  // namespace

bool IsSpoolerPrinterName(const char* name) {
  if (!name) return false;
  size_t length = std::strlen(name);
  if (length == 0 || length > 127) return false;
  for (const char* p = name; *p; ++p) {
    unsigned char c = (unsigned char)*p;
    if (c <= ' ' || c == 0x7F || std::strchr("/\\?#'\"", c)) return false;
  }
  return true;
}

bool SpoolerPrinterNames(std::vector<std::string>* names) {
  // The list is cleared first, so any failure leaves it empty.
  names->clear();
  const Cups* c = LoadCups();
  if (!c) return false;
  http_t* http = ConnectToServer(*c);
  if (!http) return false;
  ipp_t* request = c->ippNewRequest(IPP_OP_CUPS_GET_PRINTERS);
  c->ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                  "printer-name");
  ipp_t* response = c->cupsDoRequest(http, request, "/");
  bool ok = response && Succeeded(*c);
  if (ok) {
    for (ipp_attribute_t* a = c->ippFirstAttribute(response); a;
         a = c->ippNextAttribute(response)) {
      const char* attribute = c->ippGetName(a);
      if (attribute && std::strcmp(attribute, "printer-name") == 0 &&
          c->ippGetValueTag(a) == IPP_TAG_NAME)
        names->emplace_back(c->ippGetString(a, 0, nullptr));
    }
  }
  c->ippDelete(response);
  c->httpClose(http);
  // A server without printers answers "not found".
  return ok || c->cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND;
}

bool SpoolerPrinter::Connect() {
  const Cups* c = LoadCups();
  if (!c) return false;
  // An existing connection is reused; a new one is made only on the first call or after
  // Disconnect.
  if (!http_) http_ = ConnectToServer(*c);
  return http_ != nullptr;
}

void SpoolerPrinter::Disconnect() {
  // A connection exists only once libcups was loaded.
  if (http_) LoadCups()->httpClose(http_);
  http_ = nullptr;
  job_ = 0;
}

bool SpoolerPrinter::Open(const char* name) {
  Close();
  // The name becomes part of the printer's URI: refuse what would change it.
  if (!IsSpoolerPrinterName(name) || !Connect()) return false;
  const Cups& c = *LoadCups();
  char uri[HTTP_MAX_URI];
  // HTTP_URI_CODING_ALL percent-encodes the name into an ipp URI on localhost at the server's
  // port, under /printers/.
  c.httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost",
                     c.ippPort(), "/printers/%s", name);
  ipp_t* request = c.ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  c.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  c.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "printer-name");
  ipp_t* response = c.cupsDoRequest(http_, request, "/");
  // A printer the server does not know makes the request fail, and Open then drops the connection
  // it made.
  bool found = response && Succeeded(c);
  c.ippDelete(response);
  if (!found) {
    Disconnect();
    return false;
  }
  name_ = name;
  return true;
}

bool SpoolerPrinter::Write(const uint8_t* data, size_t length, const char* title) {
  if (name_.empty()) return false;
  if (length == 0) return true;
  if (!Connect()) return false;
  const Cups& c = *LoadCups();
  if (!job_) {
    job_ = c.cupsCreateJob(http_, name_.c_str(), title, 0, nullptr);
    if (!job_) return false;
    // The final 1 marks this document as the job's last, so all following writes stream into it
    // until EndJob.
    if (c.cupsStartDocument(http_, name_.c_str(), job_, title, CUPS_FORMAT_RAW, 1) !=
        HTTP_STATUS_CONTINUE) {
      // A job created but not started is cancelled, so it does not stay queued on the server.
      c.cupsCancelJob2(http_, name_.c_str(), job_, 0);
      job_ = 0;
      return false;
    }
  }
  if (c.cupsWriteRequestData(http_, reinterpret_cast<const char*>(data), length) ==
      HTTP_STATUS_CONTINUE)
    return true;
  // The request is broken off: the server drops the half job with the
  // connection.
  Disconnect();
  return false;
}

bool SpoolerPrinter::EndJob() {
  if (!job_ || !http_) return true;
  // job_ is cleared before finishing, so a failed finish is never retried on the same job.
  job_ = 0;
  return LoadCups()->cupsFinishDocument(http_, name_.c_str()) <= IPP_STATUS_OK_EVENTS_COMPLETE;
}

void SpoolerPrinter::Close() {
  EndJob();
  Disconnect();
  name_.clear();
}

}  // namespace platform
