/*
 * Finds network printers by broadcasting two fixed UDP requests from every local IPv4 address.
 * Each local address gets an Endpoints record holding its DiscoveryTarget and one handler per
 * protocol port. Both handlers' receive threads call OnDiscoveryReply with that target, which
 * parses through ParseDiscoveryReply and passes the result to the caller's callback. Requests are
 * resent about every quarter second until the time limit or cancellation. Then all handlers are
 * stopped, closed and waited on, in that order.
 */
#include "discovery/NetPrinterDiscovery.h"

#include "discovery/ZukHostIPEnumerator_win.h"
#include "discovery/ZukIOUdpBroadcastHandler.h"
#include "platform/PlatformClock.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr uint16_t kPortA = 3289;
constexpr uint16_t kPortB = 22222;
constexpr uint8_t kRequestA[14] = {'E', 'P', 'S', 'O', 'N', 'Q', 0x03, 0, 0, 1, 0, 0, 0, 0};
constexpr uint8_t kRequestB[28] = {'S', 'T', 'R', '_', 'B', 'C', 'A', 'S', 'T', 0,
                                   0,   0,   0,   0,   0,   0,   'R', 'Q', '1', '.',
                                   '0', '.', '0', 0,   0,   0x1C, 0x64, 0x31};
// A reply is recognised only at exactly one of these lengths.
constexpr int kReplyALength = 184, kReplyBLength = 302;
constexpr int kNameOffset = 56, kMacOffsetA = 14, kMacOffsetB = 78;
constexpr uint32_t kReceiveTimeoutMs = 50;

// Six two-digit fields and five dashes make 17 characters, plus the terminating zero.
void FormatMac(const uint8_t* m, char (&out)[18]) {
  std::snprintf(out, sizeof out, "%02X-%02X-%02X-%02X-%02X-%02X", m[0], m[1], m[2], m[3], m[4],
                m[5]);
}

bool Cancelled(const int32_t* cancel) {
  // The caller raises it from another thread.
  return cancel && __atomic_load_n(cancel, __ATOMIC_RELAXED) != 0;
}

// Held through unique_ptr so the target's address stays fixed while receive threads hold a pointer
// to it, even as the vector grows.
struct Endpoints {
  DiscoveryTarget target{};
  ZukIOUdpBroadcastHandler a, b;
};

// Opens one handler's endpoint on the local address towards the
// broadcast address and the protocol's port.
bool OpenEndpoint(ZukIOUdpBroadcastHandler& h, DiscoveryTarget* target, const char* local,
                  uint16_t port, int32_t timeoutMs) {
  if (!h.udp.OpenWithoutReader(local, 0, "255.255.255.255", port)) return false;
  h.udp.SetReuseAddress(true);
  h.udp.SetBroadcast(true);
  h.udp.SetSendTimeout(uint32_t(timeoutMs));
  // A short receive time-out makes the receive loop return often enough to see the stop flag.
  h.udp.SetReceiveTimeout(kReceiveTimeoutMs);
  // The callback is set before StartReceiving, so the thread sees it from its first reply.
  h.SetReceiveCallback(&OnDiscoveryReply, target);
  return true;
}

}  // namespace

bool ParseDiscoveryReply(const uint8_t* data, int length, uint32_t address, DiscoveryReply* out) {
  if (!data || !out) return false;
  const uint8_t* ip = reinterpret_cast<const uint8_t*>(&address);
  std::snprintf(out->ip, sizeof out->ip, "%d.%d.%d.%d", ip[0], ip[1], ip[2], ip[3]);
  if (length == kReplyALength && std::memcmp(data, "EPSONq", 6) == 0) {
    FormatMac(data + kMacOffsetA, out->mac);
    // The name field runs to the end of the reply when it has no zero.
    const char* name = reinterpret_cast<const char*>(data + kNameOffset);
    // The bound is 184 - 56 = 128 bytes, and name holds 129, so the copy and its zero always fit.
    size_t n = strnlen(name, size_t(length - kNameOffset));
    std::memcpy(out->name, name, n);
    out->name[n] = '\0';
    // An empty name is replaced by the sender's IP text.
    if (n == 0) std::snprintf(out->name, sizeof out->name, "%s", out->ip);
    return true;
  }
  // This reply's name is not read; only its MAC at offset 78 is used.
  if (length == kReplyBLength && std::memcmp(data, "STR_BCAST", 9) == 0) {
    FormatMac(data + kMacOffsetB, out->mac);
    std::snprintf(out->name, sizeof out->name, "%s", out->ip);
    return true;
  }
  return false;
}

void OnDiscoveryReply(const uint8_t* data, int length, uint32_t address, uint16_t,
                      void* target) {
  auto* t = static_cast<DiscoveryTarget*>(target);
  DiscoveryReply reply;
  // Replies without a target, without a callback, or not recognised are dropped without notice.
  if (!t || !t->callback || !ParseDiscoveryReply(data, length, address, &reply)) return;
  t->callback(t->localAddress, reply.mac, reply.ip, reply.name, t->user);
}

int32_t EnumNetPrinters(int32_t timeoutMs, const int32_t* cancel, NetPrinterCallback callback,
                        void* user) {
  // A negative time-out would count in years; it ends as 0 does.
  if (timeoutMs < 0) timeoutMs = 0;
  // Addresses that do not fit in these 100 bytes are skipped by the name list.
  char list[100] = {};
  ZukHostIPEnumerator_win hosts;
  std::vector<std::string> addresses;
  // With no local address stored, discovery broadcasts from 0.0.0.0.
  if (hosts.Enumerate(list, sizeof list, nullptr) > 0) {
    // Walks the zero-terminated texts up to the list's final zero.
    for (const char* p = list; *p; p += std::strlen(p) + 1) addresses.emplace_back(p);
  } else {
    addresses.emplace_back("0.0.0.0");
  }

  std::vector<std::unique_ptr<Endpoints>> endpoints;
  bool anyOpen = false;
  for (const std::string& local : addresses) {
    auto e = std::make_unique<Endpoints>();
    std::snprintf(e->target.localAddress, sizeof e->target.localAddress, "%s", local.c_str());
    e->target.callback = callback;
    e->target.user = user;
    // Both ports are tried even when one fails. If none opens anywhere, the send loop is skipped
    // and the call returns at once.
    bool a = OpenEndpoint(e->a, &e->target, local.c_str(), kPortA, timeoutMs);
    bool b = OpenEndpoint(e->b, &e->target, local.c_str(), kPortB, timeoutMs);
    anyOpen = anyOpen || a || b;
    endpoints.push_back(std::move(e));
  }
  for (auto& e : endpoints) {
    for (ZukIOUdpBroadcastHandler* h : {&e->a, &e->b}) {
      // An endpoint without its receiver would only send.
      if (h->udp.IsOpened() && !h->StartReceiving()) h->udp.Close();
    }
  }

  const int64_t start = platform::CalendarSeconds();
  // Rounds up to whole seconds: 1500 ms gives 2, and 0 gives 0. Because the test is "≤ limit" on
  // calendar seconds, 0 still runs until the second changes, and 2 can run for nearly 3 seconds.
  const int64_t limit = (int64_t(timeoutMs) + 999) / 1000;
  while (anyOpen && !Cancelled(cancel) && platform::CalendarSeconds() - start <= limit) {
    for (auto& e : endpoints) {
      if (Cancelled(cancel)) break;
      // Each send may block for up to the whole time-out.
      if (e->a.udp.IsOpened()) e->a.udp.Write(kRequestA, sizeof kRequestA, uint32_t(timeoutMs));
      if (e->b.udp.IsOpened()) e->b.udp.Write(kRequestB, sizeof kRequestB, uint32_t(timeoutMs));
    }
    // 50 sleeps of 5 ms space broadcasts about 250 ms apart, with cancellation checked every 5 ms.
    for (int i = 0; i < 50 && !Cancelled(cancel); ++i) platform::SleepMs(5);
  }

  // Every stop flag is raised before any socket is closed, so a loop woken by the close ends
  // rather than reading again.
  for (auto& e : endpoints) {
    e->a.RaiseStop();
    e->b.RaiseStop();
  }
  for (auto& e : endpoints) {
    e->a.udp.Close();
    e->b.udp.Close();
  }
  // Returning only after every receiver has ended is what keeps callbacks from running after
  // return and the endpoints from being freed under a thread.
  for (auto& e : endpoints) {
    e->a.WaitReceiversEnded();
    e->b.WaitReceiversEnded();
  }
  // The result is 0 whether or not any printer answered.
  return 0;
}
