/*
 * Each method loads the held port once through the virtual GetIO and forwards the call with its
 * arguments unchanged. With no port, the opens and IsOpened give false, IsInputClosed gives true,
 * the counted operations give -1, and the void calls do nothing. Because the pointer is read once
 * per call, a SetIO during a call does not split that call across two ports.
 */
#include "port/ZukIOHolder.h"

bool ZukIOHolder::Open(const char* name) {
  ZukIO* io = GetIO();
  return io ? io->Open(name) : false;
}
bool ZukIOHolder::OpenW(const char16_t* name) {
  ZukIO* io = GetIO();
  return io ? io->OpenW(name) : false;
}
bool ZukIOHolder::IsOpened() {
  ZukIO* io = GetIO();
  return io ? io->IsOpened() : false;
}
bool ZukIOHolder::IsInputClosed() {
  ZukIO* io = GetIO();
  // With no port, input counts as closed, so a caller that polls this stops reading.
  return io ? io->IsInputClosed() : true;
}
void ZukIOHolder::Close() {
  // Closing through the holder leaves the held pointer in place.
  if (ZukIO* io = GetIO()) io->Close();
}
int ZukIOHolder::BaseWrite(const uint8_t* data, int length, uint32_t timeoutMs) {
  ZukIO* io = GetIO();
  return io ? io->BaseWrite(data, length, timeoutMs) : -1;
}
// Forwards to the port's ReadFromBuffer, which in ZukIOBase passes on to Read and its state
// checks.
int ZukIOHolder::ReadFromBuffer(uint8_t* buffer, int length, uint32_t timeoutMs) {
  ZukIO* io = GetIO();
  return io ? io->ReadFromBuffer(buffer, length, timeoutMs) : -1;
}
void ZukIOHolder::SkipAvailable() {
  if (ZukIO* io = GetIO()) io->SkipAvailable();
}
void ZukIOHolder::Flush() {
  if (ZukIO* io = GetIO()) io->Flush();
}
// Unlike BaseWrite, this goes through the port's Write, with its state checks, filter and written
// callback.
int ZukIOHolder::Write(const uint8_t* data, int length, uint32_t timeoutMs) {
  ZukIO* io = GetIO();
  return io ? io->Write(data, length, timeoutMs) : -1;
}
int ZukIOHolder::ReadWithTimeout(uint8_t* buffer, int length, uint32_t timeoutMs) {
  ZukIO* io = GetIO();
  return io ? io->ReadWithTimeout(buffer, length, timeoutMs) : -1;
}
int ZukIOHolder::ReadUntilByte(uint8_t* buffer, int capacity, uint32_t timeoutMs,
                               uint8_t terminator) {
  ZukIO* io = GetIO();
  return io ? io->ReadUntilByte(buffer, capacity, timeoutMs, terminator) : -1;
}
int ZukIOHolder::ReadUntilPattern(uint8_t* buffer, int capacity, uint32_t timeoutMs,
                                  const uint8_t* pattern, int patternLength, bool* found) {
  ZukIO* io = GetIO();
  if (!io) {
    // found is cleared as well, so a caller that reads it after -1 sees false.
    if (found) *found = false;
    return -1;
  }
  return io->ReadUntilPattern(buffer, capacity, timeoutMs, pattern, patternLength, found);
}
int ZukIOHolder::ReadAll(uint8_t* buffer, int length, uint32_t timeoutMs) {
  ZukIO* io = GetIO();
  return io ? io->ReadAll(buffer, length, timeoutMs) : -1;
}
int ZukIOHolder::WriteAll(const uint8_t* data, int length, uint32_t timeoutMs) {
  ZukIO* io = GetIO();
  return io ? io->WriteAll(data, length, timeoutMs) : -1;
}
int ZukIOHolder::WriteAndReadByte(const uint8_t* data, int length, uint32_t timeoutMs) {
  ZukIO* io = GetIO();
  return io ? io->WriteAndReadByte(data, length, timeoutMs) : -1;
}
int ZukIOHolder::WriteAndRead(const uint8_t* data, int length, uint8_t* answer, int answerLength,
                              uint32_t timeoutMs) {
  ZukIO* io = GetIO();
  return io ? io->WriteAndRead(data, length, answer, answerLength, timeoutMs) : -1;
}
// Callbacks are set on the port, not kept here. With no port they are dropped, and a port given
// later by SetIO does not get them.
void ZukIOHolder::SetReceivedCallback(ZukDataCallback callback, void* user) {
  if (ZukIO* io = GetIO()) io->SetReceivedCallback(callback, user);
}
void ZukIOHolder::SetWrittenCallback(ZukDataCallback callback, void* user) {
  if (ZukIO* io = GetIO()) io->SetWrittenCallback(callback, user);
}
void ZukIOHolder::SetClosedCallback(ZukClosedCallback callback, void* user) {
  if (ZukIO* io = GetIO()) io->SetClosedCallback(callback, user);
}
