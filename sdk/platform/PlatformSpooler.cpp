#include "platform/PlatformSpooler.h"

#include <cstring>
#include <cups/cups.h>

namespace platform {

namespace {

constexpr int kConnectTimeoutMs = 30000;

http_t* ConnectToServer() {
  return httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                      kConnectTimeoutMs, nullptr);
}

bool Succeeded() { return cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE; }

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
  names->clear();
  http_t* http = ConnectToServer();
  if (!http) return false;
  ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_PRINTERS);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
               "printer-name");
  ipp_t* response = cupsDoRequest(http, request, "/");
  bool ok = response && Succeeded();
  if (ok) {
    for (ipp_attribute_t* a = ippFirstAttribute(response); a; a = ippNextAttribute(response)) {
      const char* attribute = ippGetName(a);
      if (attribute && std::strcmp(attribute, "printer-name") == 0 &&
          ippGetValueTag(a) == IPP_TAG_NAME)
        names->emplace_back(ippGetString(a, 0, nullptr));
    }
  }
  ippDelete(response);
  httpClose(http);
  // A server without printers answers "not found".
  return ok || cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND;
}

bool SpoolerPrinter::Connect() {
  if (!http_) http_ = ConnectToServer();
  return http_ != nullptr;
}

void SpoolerPrinter::Disconnect() {
  if (http_) httpClose(http_);
  http_ = nullptr;
  job_ = 0;
}

bool SpoolerPrinter::Open(const char* name) {
  Close();
  // The name becomes part of the printer's URI: refuse what would change it.
  if (!IsSpoolerPrinterName(name) || !Connect()) return false;
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                   "/printers/%s", name);
  ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
               "printer-name");
  ipp_t* response = cupsDoRequest(http_, request, "/");
  bool found = response && Succeeded();
  ippDelete(response);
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
  if (!job_) {
    job_ = cupsCreateJob(http_, name_.c_str(), title, 0, nullptr);
    if (!job_) return false;
    if (cupsStartDocument(http_, name_.c_str(), job_, title, CUPS_FORMAT_RAW, 1) !=
        HTTP_STATUS_CONTINUE) {
      cupsCancelJob2(http_, name_.c_str(), job_, 0);
      job_ = 0;
      return false;
    }
  }
  if (cupsWriteRequestData(http_, reinterpret_cast<const char*>(data), length) ==
      HTTP_STATUS_CONTINUE)
    return true;
  // The request is broken off: the server drops the half job with the
  // connection.
  Disconnect();
  return false;
}

bool SpoolerPrinter::EndJob() {
  if (!job_ || !http_) return true;
  job_ = 0;
  return cupsFinishDocument(http_, name_.c_str()) <= IPP_STATUS_OK_EVENTS_COMPLETE;
}

void SpoolerPrinter::Close() {
  EndJob();
  Disconnect();
  name_.clear();
}

}  // namespace platform
