/*
 * Wraps one libusb device as a process-wide printer: the constructor initialises libusb, logs
 * every device, opens the first with the requested vendor and product ids (else asks libusb to
 * find it), detaches any kernel driver and claims interface 0. text converts markdown and hands
 * the bytes to write, which sends them in one bulk transfer, or to the transfer hook when one is
 * set. The log is truncated by the constructor and appended to by each text call.
 */
#include "Printer.h"

#include "AgentLog.h"
#include "MarkdownRule.h"

#include <cstdio>
#include <libusb.h>
#include <memory>

namespace {

const char kLogName[] = "usbprinter_log.txt";
const std::string kCutCommand("\x1D\x56\x41\x96", 4);

Printer* g_instance = nullptr;
// Set only at the end of a construction that got a device handle, even when claiming the interface
// failed.
bool g_found = false;
Printer::TransferHook g_hook;

// usbprinter_log.txt, each line flushed; writes are skipped when the file
// cannot be opened or something other than the user's own file stands there.
class UsbLog {
 public:
  enum Mode { Truncate, Append };
  explicit UsbLog(Mode mode) : file_(agentlog::OpenOwnFile(kLogName, mode == Truncate)) {}
  ~UsbLog() { Close(); }
  void Close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
  }
  template <typename... Args>
  void Line(const char* format, Args... args) {
    if (!file_) return;
    std::fprintf(file_, format, args...);
    std::fflush(file_);
  }
  void Line(const char* text) { Line("%s", text); }

 private:
  FILE* file_;
};

}  // namespace

void Printer::create(int32_t vid, int32_t pid) {
  // Later calls keep the first printer, whatever ids they pass.
  if (!g_instance) g_instance = new Printer(vid, pid);
}

Printer* Printer::instance() { return g_instance; }

// An instance can exist without a device when libusb or the open failed, so both are tested.
bool Printer::isOpen() { return g_instance && g_instance->device_; }

bool Printer::found() { return g_found; }

void Printer::release() {
  delete g_instance;
  g_instance = nullptr;
}

void Printer::SetTransferHook(TransferHook hook) { g_hook = std::move(hook); }

Printer::Printer(int32_t vid, int32_t pid) {
  UsbLog log(UsbLog::Truncate);
  int rc = libusb_init(&context_);
  // context_ stays null, so the destructor skips libusb_exit and no device is opened.
  if (rc < 0) {
    log.Line("Init Error - %d \n", rc);
    log.Close();
    std::printf("Init Error %d", rc);
    context_ = nullptr;
    return;
  }
  libusb_set_option(context_, LIBUSB_OPTION_LOG_LEVEL, LIBUSB_LOG_LEVEL_INFO);

  libusb_device** list = nullptr;
  ssize_t count = libusb_get_device_list(context_, &list);
  log.Line("Number of devices found - %d  first=%d , second=%d\n", int(count), vid, pid);
  // A failed device list counts as empty, which leads to the fallback open below.
  if (count < 0) count = 0;

  auto descriptor = [&](ssize_t i) {
    libusb_device_descriptor d{};
    if (libusb_get_device_descriptor(list[i], &d) < 0) d = libusb_device_descriptor{};
    return d;
  };
  for (ssize_t i = 0; i < count; ++i) {
    libusb_device_descriptor d = descriptor(i);
    log.Line("%d vid = %d  pid = %d iManufacturer=%d iProduct=%d iSerialNumber=%d bcdUSB=%d\n",
             int(i), d.idVendor, d.idProduct, d.iManufacturer, d.iProduct, d.iSerialNumber,
             d.bcdUSB);
  }
  log.Line("-----------------------------------\n");
  for (ssize_t i = 0; i < count; ++i) {
    libusb_device_descriptor d = descriptor(i);
    log.Line("%d vid = %d  pid = %d\n", int(i), d.idVendor, d.idProduct);
    // Only the first device with both ids is opened; a failed open leaves device_ null for the
    // fallback.
    if (d.idVendor == vid && d.idProduct == pid) {
      rc = libusb_open(list[i], &device_);
      log.Line("FOUND vid = %d  pid = %d  retval=%d\n", vid, pid, rc);
      if (rc < 0) device_ = nullptr;
      break;
    }
  }
  // Freeing with 1 drops the list's references; an opened handle holds its own reference to its
  // device.
  if (list) libusb_free_device_list(list, 1);

  if (!device_) {
    log.Line("printer NULL - trying libusb_open_device_with_vid_pid \n");
    device_ = libusb_open_device_with_vid_pid(context_, uint16_t(vid), uint16_t(pid));
    if (!device_) {
      log.Line("printer is again NULL Cannot open device\n");
      log.Close();
      std::printf("Cannot open device");
      return;
    }
  }
  // Claiming fails while a kernel driver holds interface 0, so an active driver is detached first.
  if (libusb_kernel_driver_active(device_, 0) == 1) {
    std::printf("Kernel Driver Active");
    log.Line("Kernel Driver Active\n");
    if (libusb_detach_kernel_driver(device_, 0) == 0) {
      std::printf("Kernel Driver Detached!");
      log.Line("Kernel Driver Detached\n");
    }
  }
  // A failed claim is only reported; the handle is kept and found() still becomes true.
  if (libusb_claim_interface(device_, 0) < 0) {
    std::printf("Cannot Claim Interface");
    log.Line("Cannot Claim Interface\n");
  }
  log.Close();
  g_found = true;
}

Printer::~Printer() {
  if (device_) {
    if (libusb_release_interface(device_, 0) != 0) {
      std::printf("Cannot Release Interface");
    } else {
      std::printf("Released Interface");
    }
    libusb_close(device_);
  }
  if (context_) libusb_exit(context_);
}

bool Printer::text(const std::string& text) {
  UsbLog log(UsbLog::Append);
  log.Line("Inside Printer::text\n");
  std::string out;
  switch (ConvertMarkdown(text, &out)) {
    // Malformed markdown writes nothing; the log's destructor closes the file on this path.
    case MarkdownResult::BadNesting:
      std::printf("Incorrect text string with markdown");
      return false;
    case MarkdownResult::Unmatched:
      log.Line("Printer::text- Unmatched characters in markdown string\n");
      log.Close();
      std::printf("Unmatched characters in markdown string");
      return false;
    case MarkdownResult::Ok: break;
  }
  log.Close();
  write(out);
  return true;
}

void Printer::write(const std::string& bytes) {
  int moved = 0;
  int rc;
  // The hook takes precedence over the device; a negative result counts as nothing moved.
  if (g_hook) {
    rc = g_hook(bytes);
    moved = rc < 0 ? 0 : rc;
  } else if (device_) {
    rc = libusb_bulk_transfer(device_, 0x01,
                              reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.data())),
                              int(bytes.size()), &moved, kWriteTimeoutMs);
  } else {
    rc = LIBUSB_ERROR_NO_DEVICE;
  }
  // A short or failed transfer is only printed; the caller learns nothing of it.
  if (rc < 0 || size_t(moved) < bytes.size()) std::printf("Write Error");
}

void Printer::cut() { write(kCutCommand); }
