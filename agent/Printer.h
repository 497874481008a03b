#pragma once
// One USB receipt printer driven straight through libusb: found by vendor
// and product id, interface 0 claimed, bytes written to bulk endpoint 0x01.
// One per process; created at start-up, used only under the print lock,
// released at shutdown. Diagnostics go to usbprinter_log.txt and stdout.
#include <cstdint>
#include <functional>
#include <string>

struct libusb_context;
struct libusb_device_handle;

class Printer {
 public:
  // Creates the printer unless one exists; it may end up without a device.
  static void create(int32_t vid, int32_t pid);
  static Printer* instance();
  static bool isOpen();
  // Set once a device handle was obtained; never cleared.
  static bool found();
  static void release();

  // Converts the markdown and writes the result in one transfer. False
  // (nothing written) when the markdown is malformed.
  bool text(const std::string& text);
  void write(const std::string& bytes);
  void cut();

  // Bulk writes give up after this long instead of waiting for ever.
  static constexpr unsigned kWriteTimeoutMs = 10000;

  // Test seam: the bytes of every transfer go to the hook instead of the
  // device; it returns the count moved, or a negative libusb error.
  using TransferHook = std::function<int(const std::string& bytes)>;
  static void SetTransferHook(TransferHook hook);

 private:
  Printer(int32_t vid, int32_t pid);
  ~Printer();

  libusb_context* context_ = nullptr;
  libusb_device_handle* device_ = nullptr;
};
