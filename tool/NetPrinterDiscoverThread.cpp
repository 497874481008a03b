#include "NetPrinterDiscoverThread.h"

namespace {

void LibraryDiscover(uint32_t, std::atomic<int32_t>*, NetPrinterDiscoverThread::FoundCallback,
                     void*) {}

std::atomic<NetPrinterDiscoverThread::DiscoverFunction> discoverFunction{&LibraryDiscover};

QString TextOf(const char* text) { return text ? QString::fromUtf8(text) : QString(); }

}  // namespace

void NetPrinterDiscoverThread::setDiscoverFunction(DiscoverFunction discover) {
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
