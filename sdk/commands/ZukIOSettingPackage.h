#pragma once
// The holder through which settings commands reach a port: the library's
// own (Wi-Fi station, hardware settings) and the builders of the settings
// tool's pages, which compose their payloads and send them with
// WriteSettingPackage or WriteCommand. Each command is one write.
#include <cstddef>
#include <cstdint>

#include "port/ZukIOHolder.h"

struct ZukHardwareSettings;

// The settings frame: 1F 28 0F, n + 1 (16-bit little-endian), the n payload
// bytes, their XOR; n + 6 bytes in all.
constexpr uint32_t kSettingPackageOverhead = 6;
// The length field holds n + 1.
constexpr uint32_t kMaxSettingPayload = 0xFFFF - 1;

// Frames payload into out when capacity holds n + 6 bytes; *needed (may be
// null) gets n + 6 in every case. A payload over kMaxSettingPayload does not
// fit the length field and is refused.
bool PackSettingPackage(const uint8_t* payload, uint32_t n, uint8_t* out, uint32_t capacity,
                        uint32_t* needed);

class ZukIOSettingPackage : public ZukIOHolder {
 public:
  static constexpr uint32_t kWriteTimeoutMs = 10000;
  // The Wi-Fi texts' one-byte length fields, and the room the packet has.
  static constexpr size_t kMaxWiFiText = 255;
  static constexpr size_t kMaxWiFiTexts = 294;

  // XOR of length bytes; 0 for none.
  static uint8_t calcXorChecksum(const uint8_t* data, uint32_t length);

  // One write; true when all length bytes were written.
  bool WriteCommand(const uint8_t* data, size_t length, uint32_t timeoutMs = kWriteTimeoutMs);
  // The payload framed and written in one write.
  bool WriteSettingPackage(const uint8_t* payload, size_t n, uint32_t timeoutMs = kWriteTimeoutMs);

  // 1F 77, SSID length and SSID, 03 01 (00 00 without a password), password
  // length and password, framed. Texts over kMaxWiFiText bytes each or
  // kMaxWiFiTexts together are refused.
  bool SetWiFiSSIDAndPassword(const char* ssid, const char* password);
  // 1F 77, SSID length and SSID, the security's two bytes, key length and
  // key, framed; the Wi-Fi limits as above.
  bool SetWiFiStation(const char* ssid, size_t ssidLength, uint8_t authentication, uint8_t cipher,
                      const char* key, size_t keyLength);
  // The 31-byte hardware packet, unframed.
  bool SetHardwareSettings(const ZukHardwareSettings& settings);

  // The settings tool's page builders. Each is defined beside its page in
  // the tool (tool/pages/), which is the only program that uses them.

  // Basic, system, label and fonts pages.
  // 1F 73 and the basic parameters, framed (the booleans: true when used).
  bool SetBasicParameters(uint8_t code, uint8_t baudrateIndex, uint8_t parityIndex,
                          uint8_t fontIndex, uint8_t densityIndex, uint8_t charsPerLineIndex,
                          bool buzzer, bool drawer, bool cutter);
  // The basic parameters' device packet (command 0x0060); the baud rate
  // travels big-endian, the 16-bit fields little-endian.
  bool SetBasicParametersByProto(uint32_t baudrate, uint8_t code, uint8_t densityIndex,
                                 uint8_t fontIndex, uint8_t lineFeedIndex, uint16_t idleTime,
                                 uint16_t powerOffTime, uint16_t maxFeedLength,
                                 uint16_t pageLength);
  // The printer keeps at most kMaxManufacturer bytes, name and serial
  // number kMaxSystemText each; longer texts are cut to that many bytes.
  static constexpr size_t kMaxManufacturer = 128;
  static constexpr size_t kMaxSystemText = 99;
  // 1F 28 10 04, length, the text.
  bool SetPrinterManufacturer(const char* text);
  // Name and serial number in a device packet (command 0x0064).
  bool SetSystemNameAndSerialNumber(const char* name, const char* serial);
  // 1F 28 4C 03 00 43, the language's letter, check byte; index 0 to 5.
  bool SetLabelCmdSet(unsigned index);
  // The printer's file-system commands: write file (0B), delete file (0C),
  // default font family (0F).
  bool WriteFile(const char* name, const uint8_t* data, uint32_t length);
  bool DeleteFile(const char* name);
  bool SetDefaultFontFamily(const char* family);

  // Black-mark, hardware, cutter, DIP-switch, firmware, logo and QR-code pages.
  // 1F 28 43 09 00 and the three step counts, each 24-bit high byte first.
  bool SetCutterSteps(int32_t homeSteps, int32_t fullCutSteps, int32_t halfCutSteps);
  // GS ( E function 3 with both banks, switch 8 first, '1' for on. The
  // states run DIP-1 switch 1 to 8, then DIP-2 switch 1 to 8.
  bool Set614DIPSwitch(const bool (&states)[16]);
  // 1F 28 71, the text's byte length (16-bit) and the text; a text the
  // length cannot hold is refused.
  bool SetUserDefinedQrcode(const char* text);

  // Wi-Fi, network, Bluetooth, USB and GPRS pages.
  // 1F 77, SSID, authentication and cipher bytes and key of the first choice
  // set (none; WPA by its two indexes; WEP by its index), the key cut to
  // kMaxWiFiKey bytes; framed. Texts past the Wi-Fi limits are refused.
  static constexpr size_t kMaxWiFiKey = 99;
  bool SetWiFiSSIDWithSecurity(const char* ssid, bool noEncryption, bool wpa, bool wep,
                               int wpaAuthenticationIndex, int wpaCipherIndex, const char* wpaKey,
                               int wepAuthenticationIndex, const char* wepKey);
  // Raw 1F 28 10 05: the P2P network's name postfix and password, each cut
  // to 128 bytes and ended by 00.
  bool SetWiFiP2PSSIDPostfixAndPassword(const char* postfix, const char* password);
  // 1F 49, interface (0 Ethernet, 1 Wi-Fi), fixed flag, then with the flag
  // set the IP address, net mask, gateway and two DNS servers, four bytes
  // each; framed.
  bool SetNetworkInterfaceAddress(uint8_t interfaceNumber, uint8_t fixed,
                                  const uint8_t ipAddress[4], const uint8_t netMask[4],
                                  const uint8_t gateway[4], const uint8_t mainDns[4],
                                  const uint8_t secondDns[4]);
  // 1F 4E, the name cut to 128 bytes, 00; framed.
  bool SetPrinterNetworkName(const char* name);
  // 1F 42, the Bluetooth name and the pairing password, each cut to 99
  // bytes and ended by 00; framed.
  bool SetBluetoothNameAndPassword(const char* name, const char* password);
  // 1F 55, the USB vendor and device names, each cut to 31 bytes and ended
  // by 00; framed.
  bool SetUsbStrings(const char* vendorName, const char* deviceName);
  // 1F 75, the low 16 bits of each id, high byte first; framed.
  bool SetUsbVidPid(int vendorId, int productId);
  // 1F 4C, the URL (at most 4096 bytes of it), 00; framed.
  bool SetUsbFlashDiskUrl(const char* url);
  // Raw 1F 28 67, the length of what follows, 'N', 'U' or 'P' and the text:
  // the GPRS access point's name, user name and password.
  bool SetGprsApnName(const char* name);
  bool SetGprsApnUsername(const char* username);
  bool SetGprsApnPassword(const char* password);

  // MQTT and received-ticket alarm pages.
  // The MQTT commands are raw (no settings frame). Texts are zero-terminated
  // UTF-8; a command whose 16-bit length fields cannot hold its parts is
  // refused whole.
  // 'i': null or empty gives the fixed empty form.
  bool SetMqttChildSubscribeTopic(const char* topic);
  // 'C', 'h', 'r': empty gives the fixed empty form.
  bool SetMqttClientId(const char* clientId);
  bool SetMqttHeartbeatPublishTopic(const char* topic);
  bool SetMqttTicketReplyPublishTopic(const char* topic);
  // 'D': always the text form.
  bool SetMqttTestWeb(const char* host);
  // 'T' with a text: the server, 00, the zone byte.
  bool SetMqttNtpServer(const char* server, uint8_t zone);
  // 'S': the host, 00, the port's low 16 bits high byte first.
  bool SetMqttServer(const char* host, int32_t port);
  // 'N' 'P' 'K' and the CA certificate bytes.
  bool SetMqttTlsCaCertificate(const uint8_t* data, uint32_t length);
  // The guarded 'T' and 'I' pair with the same value, in one write.
  bool SetMqttSubscribeTopic(uint8_t value);
  // 1F 28 51: user, 00, password (no 00 after it).
  bool SetMqttUsernameAndPassword(const char* user, const char* password);
  // 1F 28 51 with FF: the reserve connection's port, server, client id, user
  // and password, each text ended by 00.
  bool SetReserveMqttConnection(const char* server, int32_t port, const char* user,
                                const char* password, const char* clientId);
  // 1F 28 10 07: option, the four lengths, then the parts; a null key
  // password counts as empty.
  bool SetMqttTlsOption(uint8_t option, const uint8_t* ca, uint32_t caLength, const uint8_t* crt,
                        uint32_t crtLength, const uint8_t* key, uint32_t keyLength,
                        const char* keyPassword);
  // 1F 28 10 16 02: one alarm (kind 1 LED, 2 buzzer, 3 audio), its times in
  // milliseconds, 25 bytes.
  bool SetReceivedTicketAlarm(uint8_t kind, uint8_t enabled, int32_t startupWaitMs,
                              int32_t maxDurationMs, int32_t onMs, int32_t offMs);
};
