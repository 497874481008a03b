/*
 * Sends bytes to a named spooler printer. One mutex serializes open, write, flush and close on the
 * printer object, and the input is marked closed with reading canceled, so no read thread is
 * involved.
 */
#include "port/ZukPrnIO_win.h"

bool ZukPrnIO_win::Open(const char* printerName) {
  ClearStateFlags();
  SetInputClosed(true);
  SetReadCanceled(true);
  std::lock_guard<std::mutex> lock(mutex_);
  if (printer_.IsOpen()) return false;  // the owner closes before reopening
  if (printer_.Open(printerName)) SetOpened(true);
  return IsOpened();
}

void ZukPrnIO_win::BaseClose() {
  std::lock_guard<std::mutex> lock(mutex_);
  printer_.Close();
}

void ZukPrnIO_win::Flush() {
  std::lock_guard<std::mutex> lock(mutex_);
  printer_.EndJob();
}

int ZukPrnIO_win::BaseWrite(const uint8_t* data, int length, uint32_t) {
  if (length < 0 || (!data && length > 0)) return -1;
  std::lock_guard<std::mutex> lock(mutex_);
  // A write returns its whole length or -1.
  return printer_.Write(data, size_t(length), kDocumentName) ? length : -1;
}

int ZukPrnIO_win::BaseRead(uint8_t*, int, uint32_t) { return -1; }
