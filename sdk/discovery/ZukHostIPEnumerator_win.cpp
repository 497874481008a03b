/*
 * Lists the local IPv4 addresses the platform reports for broadcasting, as a name list.
 */
#include "discovery/ZukHostIPEnumerator_win.h"

#include "platform/PlatformInterfaces.h"

int32_t ZukHostIPEnumerator_win::Enumerate(char* buffer, uint32_t capacity, uint32_t* total) {
  return StoreNameList(platform::LocalBroadcastIPv4Addresses(), buffer, capacity, total);
}
