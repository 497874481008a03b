#include "Harnlo.h"

#include "standin/StandInDevice.h"

#include <mutex>
#include <string>
#include <unistd.h>

#define HARNLO_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr int kMaxHandles = 16;
constexpr const char* kRootVariable = "HARNLO_DEV_ROOT";

std::mutex g_mutex;
int g_fds[kMaxHandles] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

int32_t Register(int fd) {
  if (fd < 0) return -1;
  std::lock_guard<std::mutex> lock(g_mutex);
  for (int i = 0; i < kMaxHandles; ++i) {
    if (g_fds[i] < 0) {
      g_fds[i] = fd;
      return i;
    }
  }
  ::close(fd);
  return -1;
}

void Close(int32_t handle) {
  int fd = -1;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (handle < 0 || handle >= kMaxHandles) return;
    fd = g_fds[handle];
    g_fds[handle] = -1;
  }
  if (fd >= 0) ::close(fd);
}

int32_t Write(int32_t handle, const uint8_t* bytes, int32_t length, int32_t* written) {
  if (written) *written = 0;
  if (length < 0 || (!bytes && length > 0)) return 0;
  // The table lock is held for the write so that a close cannot pull the
  // descriptor away (and the number be reused) in the middle of it.
  std::lock_guard<std::mutex> lock(g_mutex);
  if (handle < 0 || handle >= kMaxHandles || g_fds[handle] < 0) return 0;
  size_t n = standin::WriteAll(g_fds[handle], bytes, size_t(length), HARNLO_WRITE_TIMEOUT_MS);
  if (written) *written = int32_t(n);
  return n == size_t(length) ? 1 : 0;
}

}  // namespace

HARNLO_EXPORT int32_t HarnloOpenUsb(void) {
  for (int i = 0; i < 16; ++i) {
    std::string name = "usb/lp" + std::to_string(i);
    int fd = standin::OpenCharacterDevice(standin::DevicePath(name.c_str(), kRootVariable));
    if (fd >= 0) return Register(fd);
  }
  return -1;
}

HARNLO_EXPORT int32_t HarnloWrite(int32_t handle, const uint8_t* bytes, int32_t length,
                                  int32_t* written) {
  return Write(handle, bytes, length, written);
}

HARNLO_EXPORT void HarnloCloseUsb(int32_t handle) { Close(handle); }

HARNLO_EXPORT int32_t HarnloOpenCom(const char16_t* portName, int32_t baudrate) {
  if (!portName) return -1;
  std::string name;
  for (const char16_t* p = portName; *p; ++p) {
    if (*p > 0x7F) return -1;  // device names are plain ASCII
    name += char(*p);
  }
  std::string path = standin::DevicePath(name.c_str(), kRootVariable);
  if (path.empty()) return -1;
  return Register(standin::OpenSerial(path, baudrate));
}

HARNLO_EXPORT int32_t HarnloWriteCom(int32_t handle, const uint8_t* bytes, int32_t length,
                                     int32_t* written) {
  return Write(handle, bytes, length, written);
}

HARNLO_EXPORT void HarnloCloseCom(int32_t handle) { Close(handle); }
