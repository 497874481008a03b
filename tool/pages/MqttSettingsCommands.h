#pragma once
// The printer's MQTT cloud-connection commands. The builders with texts or
// data are ZukIOSettingPackage's (defined in MqttSettingsCommands.cpp); the
// fixed-size forms below have none: the MQTT pages append their bytes.
#include <QByteArray>

#include <cstdint>

namespace mqtt {

// Sub-commands of 1F 28 54 that the pages compose themselves.
constexpr uint8_t kServerKind = 'A';
constexpr uint8_t kHeartbeatInterval = 'H';
constexpr uint8_t kKeepAliveInterval = 'P';
constexpr uint8_t kPublishQos = 'Q';
constexpr uint8_t kPublishReceiptInfo = 'R';
constexpr uint8_t kPublishHeartbeat = 0x80;
constexpr uint8_t kPublishTicketReply = 0x81;

// The value of 'A': which service the printer connects to.
enum class ServerKind : uint8_t {
  Plain = 0x00,
  LoginEncrypt = 0x63,
  Aliyun = 0x01,
  Baidu = 0x02,
  Azure = 0x03,
  Tencent = 0x05,
  Google = 0x06,
};

// 1F 28 54 03 00, sub, v, sub XOR v.
QByteArray GuardedByteCommand(uint8_t sub, uint8_t value);
QByteArray ServerKindCommand(ServerKind kind);
// 1F 28 54 05 00, sub, the value high byte first.
QByteArray Value32Command(uint8_t sub, int32_t value);
// 1F 28 54 02 00, sub, 01 or 00.
QByteArray FlagCommand(uint8_t sub, bool on);
// 1F 28 10 16 02 00 01, index: the QR format of the cloud sub-topic.
QByteArray SubTopicQrcodeFormatCommand(uint8_t index);

// The time-zone byte of 'T': four times the zone number, low byte.
inline uint8_t ZoneByte(int32_t zone) { return uint8_t(uint32_t(zone) * 4u); }

// Defaults both MQTT pages start from.
extern const char kDefaultBrokerAddress[];
extern const char kDefaultBrokerPassword[];
extern const char kDefaultTestWeb[];
extern const char kDefaultNtpServer[];
extern const char kDefaultAliyunEndpoint[];

}  // namespace mqtt
