#pragma once
#include <cstdint>

// Port kind codes, one bit each.
enum PortKind : int32_t {
  PortKind_Com = 1,
  PortKind_Tcp = 2,
  PortKind_Usb = 4,
  PortKind_Lpt = 8,
  PortKind_Udp = 16,
  PortKind_Prn = 64,
  PortKind_File = 128,
  PortKind_Memory = 256,
  PortKind_BtSpp = 512,
  PortKind_BtBle = 2048,
  PortKind_BtBleProtoV2 = 16384,
  PortKind_BtBleProtoV3 = 32768,
  PortKind_BtBleProtoVA = 65536,
  PortKind_HexCmdGenerator = 131072,
  PortKind_BtBleProtoV4 = 262144,
};

// The plain record that describes one port; copied by value.
struct ZukIOPortConfiguration {
  static constexpr unsigned kNameSize = 300;

  char displayName[kNameSize];
  int32_t portKind;
  char comName[kNameSize];
  int32_t baudrate;
  int32_t dataBits;
  int32_t parity;
  int32_t stopBits;
  int32_t flowControl;
  char netHost[kNameSize];
  int32_t tcpPort;
  int32_t udpPort;
  char usbName[kNameSize];
  char lptName[kNameSize];
  char filePath[kNameSize];
  char prnName[kNameSize];
  char btSppAddress[kNameSize];
  char btBleAddress[kNameSize];
};

// Copies at most kNameSize - 1 bytes and terminates. False when the text did
// not fit whole (the field then holds the cut text).
bool CopyPortName(char (&field)[ZukIOPortConfiguration::kNameSize], const char* text);
