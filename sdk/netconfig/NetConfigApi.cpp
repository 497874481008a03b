// The exported broadcast configuration and AirKiss functions.
#include "slipforge.h"

#include "ApiGuard.h"
#include "netconfig/AirkissState.h"
#include "netconfig/UdpConfigState.h"

extern "C" {

// Each broadcast export passes its arguments straight to the matching configuration and returns
// its 1 (answered) or 0; the 0 given to Guarded is the same value a configuration returns when it
// gets no answer.
LYR_API int32_t Lyr_UDPBroadcast_ConfirmConfiguration(const char* localAddress, int32_t localPort,
                                                      const char* remoteAddress,
                                                      int32_t remotePort, const char* mac,
                                                      int32_t resendIntervalMs,
                                                      int32_t timeoutMs) {
  return Guarded<int32_t>(0, [&] {
    return ConfirmConfigurationByBroadcast(localAddress, localPort, remoteAddress, remotePort, mac,
                                           resendIntervalMs, timeoutMs);
  });
}

// A MAC, address, mask or gateway text that fails to parse gives 0 before any endpoint is opened.
LYR_API int32_t Lyr_UDPBroadcast_ConfigIP(const char* localAddress, int32_t localPort,
                                          const char* remoteAddress, int32_t remotePort,
                                          const char* mac, int32_t modeFlag, const char* ip,
                                          const char* mask, const char* gateway,
                                          int32_t resendIntervalMs, int32_t timeoutMs) {
  return Guarded<int32_t>(0, [&] {
    return ConfigIPByBroadcast(localAddress, localPort, remoteAddress, remotePort, mac, modeFlag,
                               ip, mask, gateway, resendIntervalMs, timeoutMs);
  });
}

LYR_API int32_t Lyr_UDPBroadcast_ConfigName(const char* localAddress, int32_t localPort,
                                            const char* remoteAddress, int32_t remotePort,
                                            const char* mac, const char* name,
                                            int32_t resendIntervalMs, int32_t timeoutMs) {
  return Guarded<int32_t>(0, [&] {
    return ConfigNameByBroadcast(localAddress, localPort, remoteAddress, remotePort, mac, name,
                                 resendIntervalMs, timeoutMs);
  });
}

LYR_API int32_t Lyr_Airkiss_ConfigWireless(const char* ssid, const char* password,
                                           int32_t timeoutMs) {
  return Guarded<int32_t>(0, [&] {
    AirkissState& state = AirkissState::Instance();
    // The mutex lets only one wireless configuration run at a time on the single shared state; a
    // second caller waits here until the first returns.
    std::lock_guard<std::mutex> lock(state.mutex);
    // Cleared before each run, so a cancel raised while no configuration was running does not end
    // the next one.
    state.receiver.cancel.store(false);
    return ConfigWirelessByAirkiss(state, ssid, password, timeoutMs);
  });
}

LYR_API void Lyr_Airkiss_CancelConfig(void) {
  // Takes no lock, so it can raise the flag while a configuration holds the mutex; it touches only
  // the AirKiss state, never the state of a broadcast exchange.
  GuardedVoid([] { AirkissState::Instance().receiver.cancel.store(true); });
}

}  // extern "C"
