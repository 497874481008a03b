/*
 * run passes the current discovery function the fixed time-out, the thread's stop flag, and
 * onNetPrinterFound with the thread object as user data. Each answer arrives on the discovery
 * thread, where its strings are turned into QStrings and emitted, so receivers living in the GUI
 * thread get them queued.
 */
#include "NetPrinterDiscoverThread.h"

#include "slipforge.h"

namespace {

void LibraryDiscover(uint32_t timeoutMs, std::atomic<int32_t>* stopFlag,
                     NetPrinterDiscoverThread::FoundCallback found, void* user) {
  static_assert(sizeof(std::atomic<int32_t>) == sizeof(int32_t) &&
                    std::atomic<int32_t>::is_always_lock_free,
                "the library reads the stop flag as a plain 32-bit integer, atomically");
  // The result (the release of the sockets) tells nothing about the search.
  (void)Lyr_Port_EnumNetPrinter(int32_t(timeoutMs), reinterpret_cast<const int32_t*>(stopFlag),
                                found, user);
}

// Atomic since run loads it on the discovery thread while setDiscoverFunction may store from
// another.
std::atomic<NetPrinterDiscoverThread::DiscoverFunction> discoverFunction{&LibraryDiscover};

// A null pointer from the library gives an empty text.
QString TextOf(const char* text) { return text ? QString::fromUtf8(text) : QString(); }

}  // namespace

void NetPrinterDiscoverThread::setDiscoverFunction(DiscoverFunction discover) {
  // Null restores the library's discovery.
  discoverFunction.store(discover ? discover : &LibraryDiscover);
}

void NetPrinterDiscoverThread::run() {
  discoverFunction.load()(kDiscoverTimeoutMs, &stopFlag, &onNetPrinterFound, this);
}

void onNetPrinterFound(const char* local_ip, const char* discovered_mac, const char* discovered_ip,
                       const char* discovered_name, void* user) {
  auto* thread = static_cast<NetPrinterDiscoverThread*>(user);
  emit thread->netPrinterDiscovered(TextOf(local_ip), TextOf(discovered_mac),
                                    TextOf(discovered_ip), TextOf(discovered_name));
}
