/*
 * Empty bodies: connection parameters are ignored, and the packet send-time list reports length 0
 * and value 0 for any index.
 */
#include "port/ZukBleBaseIO.h"

void ZukBleBaseIO::SetConnectionParameters(int32_t, int32_t, int32_t, int32_t) {}

void ZukBleProtoV2IO::ClearPacketSendTimesList() {}
int32_t ZukBleProtoV2IO::GetPacketSendTimesListLength() { return 0; }
int32_t ZukBleProtoV2IO::GetPacketSendTimesListValue(int32_t, int32_t) { return 0; }
