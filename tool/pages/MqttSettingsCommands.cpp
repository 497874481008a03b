/*
 * Builds the printer's MQTT setting commands as byte strings: the fixed-size forms return a
 * QByteArray for a page to append, and ZukIOSettingPackage's text and data builders write through
 * WriteCommand. Each command starts with a three-byte prefix and a little-endian 16-bit length
 * that counts every byte after it. Every variable-length builder checks that count against the
 * 16-bit limit, reserves the exact size in a CommandBuffer and fails, writing nothing, when either
 * step fails. Null pointers with nonzero lengths and null required texts make a builder return
 * false.
 */
#include "MqttSettingsCommands.h"

#include <cstring>

#include "commands/CommandBuffer.h"
#include "commands/ZukIOSettingPackage.h"

namespace mqtt {

const char kDefaultBrokerAddress[] = "192.168.1.100";
// Printers leave the factory with this word as their broker's user name
// and password; the fields start from it and the user changes it.
const char kDefaultBrokerPassword[] = "mavu";
const char kDefaultTestWeb[] = "www.example.com";
const char kDefaultNtpServer[] = "pool.ntp.org";
const char kDefaultAliyunEndpoint[] = "iot-as-mqtt.cn-shanghai.aliyuncs.com";

namespace {

constexpr uint8_t kMqtt[] = {0x1F, 0x28, 0x54};
constexpr uint8_t kCredentials[] = {0x1F, 0x28, 0x51};
// The largest count the 16-bit length field holds.
constexpr uint32_t kMaxLengthField = 0xFFFF;

void PutGuardedByte(uint8_t* out, uint8_t sub, uint8_t value) {
  // The length 03 00 counts sub, value and check byte. For example, sub 'A' (0x41) with value 0x01
  // gives check 0x40.
  const uint8_t command[] = {0x1F, 0x28, 0x54, 0x03, 0x00, sub, value, uint8_t(sub ^ value)};
  std::memcpy(out, command, sizeof command);
}

QByteArray Bytes(const uint8_t* data, size_t n) {
  return QByteArray(reinterpret_cast<const char*>(data), int(n));
}

}  // namespace

QByteArray GuardedByteCommand(uint8_t sub, uint8_t value) {
  uint8_t command[8];
  PutGuardedByte(command, sub, value);
  return Bytes(command, sizeof command);
}

QByteArray ServerKindCommand(ServerKind kind) {
  return GuardedByteCommand(kServerKind, uint8_t(kind));
}

QByteArray Value32Command(uint8_t sub, int32_t value) {
  // Going through uint32_t keeps the bit pattern of negative values: -1 gives FF FF FF FF, and 300
  // gives 00 00 01 2C.
  const uint32_t v = uint32_t(value);
  const uint8_t command[] = {0x1F, 0x28, 0x54,         0x05,          0x00,
                             sub,  uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8),
                             uint8_t(v)};
  return Bytes(command, sizeof command);
}

QByteArray FlagCommand(uint8_t sub, bool on) {
  // Any true value is sent as 01.
  const uint8_t command[] = {0x1F, 0x28, 0x54, 0x02, 0x00, sub, uint8_t(on ? 1 : 0)};
  return Bytes(command, sizeof command);
}

QByteArray SubTopicQrcodeFormatCommand(uint8_t index) {
  const uint8_t command[] = {0x1F, 0x28, 0x10, 0x16, 0x02, 0x00, 0x01, index};
  return Bytes(command, sizeof command);
}

}  // namespace mqtt

namespace {

using mqtt::kMaxLengthField;
using mqtt::kMqtt;

// 'C', 'h', 'i', 'r', 'D', 'T' and 'S': the text, 00, then the tail ('T' its
// zone byte, 'S' its port). 'D', 'T' and 'S' have no empty form. The empty
// form's length field reads 4 while five bytes follow it: that is the form
// printers take.
bool WriteTextSubCommand(ZukIOSettingPackage& holder, uint8_t sub, const char* text,
                         bool hasEmptyForm, const uint8_t* tail = nullptr,
                         size_t tailLength = 0) {
  // A null text counts as empty, so a null text with an empty form sends that form, while a null
  // text without one fails at the next check.
  const size_t n = text ? std::strlen(text) : 0;
  if (n == 0 && hasEmptyForm) {
    const uint8_t empty[] = {0x1F, 0x28, 0x54, 0x04, 0x00, sub, 0x00, 0x00, 0x00, 0x00};
    return holder.WriteCommand(empty, sizeof empty);
  }
  // The length counts the sub, the text, its 00 and the tail. For example, "abc" with a one-byte
  // zone tail gives 6, and the reserve of n + 7 + tail gives 11 bytes in all.
  if (!text || uint64_t(n) + 2 + tailLength > kMaxLengthField) return false;
  CommandBuffer command;
  if (!command.Reserve(uint64_t(n) + 7 + tailLength)) return false;
  command.Put(kMqtt, sizeof kMqtt);
  command.PutLe16(uint32_t(n + 2 + tailLength));
  command.Put(sub);
  command.Put(text, n);
  command.Put(0x00);
  if (tailLength) command.Put(tail, tailLength);
  return holder.WriteCommand(command.data(), command.size());
}

}  // namespace

bool ZukIOSettingPackage::SetMqttChildSubscribeTopic(const char* topic) {
  // Unlike 'C', 'h' and 'r', a null topic is accepted here and sent as the empty form.
  return WriteTextSubCommand(*this, 'i', topic, true);
}

bool ZukIOSettingPackage::SetMqttClientId(const char* clientId) {
  return clientId && WriteTextSubCommand(*this, 'C', clientId, true);
}

bool ZukIOSettingPackage::SetMqttHeartbeatPublishTopic(const char* topic) {
  return topic && WriteTextSubCommand(*this, 'h', topic, true);
}

bool ZukIOSettingPackage::SetMqttTicketReplyPublishTopic(const char* topic) {
  return topic && WriteTextSubCommand(*this, 'r', topic, true);
}

bool ZukIOSettingPackage::SetMqttTestWeb(const char* host) {
  // An empty host is not rejected: with no empty form it goes out as 'D' followed by a lone 00,
  // with length 2.
  return host && WriteTextSubCommand(*this, 'D', host, false);
}

bool ZukIOSettingPackage::SetMqttNtpServer(const char* server, uint8_t zone) {
  return WriteTextSubCommand(*this, 'T', server, false, &zone, 1);
}

bool ZukIOSettingPackage::SetMqttServer(const char* host, int32_t port) {
  // The port goes high byte first, and only its low 16 bits are kept: 1883 gives 07 5B.
  const uint8_t portBytes[] = {uint8_t(uint32_t(port) >> 8), uint8_t(port)};
  return WriteTextSubCommand(*this, 'S', host, false, portBytes, sizeof portBytes);
}

bool ZukIOSettingPackage::SetMqttTlsCaCertificate(const uint8_t* data, uint32_t length) {
  // The three marker bytes count in the length, so a certificate may hold at most 65532 bytes.
  if ((!data && length) || uint64_t(length) + 3 > kMaxLengthField) return false;
  CommandBuffer command;
  if (!command.Reserve(uint64_t(length) + 8)) return false;
  command.Put(kMqtt, sizeof kMqtt);
  command.PutLe16(length + 3);
  command.Put("NPK", 3);
  command.Put(data, length);
  return WriteCommand(command.data(), command.size());
}

bool ZukIOSettingPackage::SetMqttSubscribeTopic(uint8_t value) {
  uint8_t pair[16];
  // Both guarded commands carry the same value and go out in one WriteCommand call of 16 bytes.
  mqtt::PutGuardedByte(pair, 'T', value);
  mqtt::PutGuardedByte(pair + 8, 'I', value);
  return WriteCommand(pair, sizeof pair);
}

bool ZukIOSettingPackage::SetMqttUsernameAndPassword(const char* user, const char* password) {
  if (!user || !password) return false;
  const size_t u = std::strlen(user);
  const size_t p = std::strlen(password);
  if (uint64_t(u) + p + 1 > kMaxLengthField) return false;
  CommandBuffer command;
  if (!command.Reserve(uint64_t(u) + p + 6)) return false;
  command.Put(mqtt::kCredentials, sizeof mqtt::kCredentials);
  // User, a 00 separator, then the password with no closing 00. For example, "ab" and "cd" give
  // length 5.
  command.PutLe16(uint32_t(u + p + 1));
  command.Put(user, u);
  command.Put(0x00);
  command.Put(password, p);
  return WriteCommand(command.data(), command.size());
}

bool ZukIOSettingPackage::SetReserveMqttConnection(const char* server, int32_t port,
                                                   const char* user, const char* password,
                                                   const char* clientId) {
  if (!server || !user || !password || !clientId) return false;
  // On the wire: server, client id, user, password.
  const char* texts[] = {server, clientId, user, password};
  // Each text adds its length plus its 00. One-character texts give 3 + 4 × 2 = 11, and the
  // reserve adds 5 bytes of prefix and length.
  uint64_t n = 3;  // FF and the port
  for (const char* t : texts) n += std::strlen(t) + 1;
  if (n > kMaxLengthField) return false;
  CommandBuffer command;
  if (!command.Reserve(n + 5)) return false;
  command.Put(mqtt::kCredentials, sizeof mqtt::kCredentials);
  command.PutLe16(uint32_t(n));
  command.Put(0xFF);
  command.PutBe16(uint32_t(port) & 0xFFFF);
  for (const char* t : texts) command.Put(t, std::strlen(t) + 1);
  return WriteCommand(command.data(), command.size());
}

bool ZukIOSettingPackage::SetMqttTlsOption(uint8_t option, const uint8_t* ca, uint32_t caLength,
                                           const uint8_t* crt, uint32_t crtLength,
                                           const uint8_t* key, uint32_t keyLength,
                                           const char* keyPassword) {
  if ((!ca && caLength) || (!crt && crtLength) || (!key && keyLength)) return false;
  // A null password counts as length 0, and the Put at the end then copies nothing.
  const size_t w = keyPassword ? std::strlen(keyPassword) : 0;
  // d bounds each of the four lengths as well.
  const uint64_t d = uint64_t(caLength) + crtLength + keyLength + w + 9;
  if (d > kMaxLengthField) return false;
  CommandBuffer command;
  if (!command.Reserve(d + 6)) return false;
  // This command uses its own four-byte head rather than the shared prefix, so the total reserve
  // is d plus 6.
  const uint8_t head[] = {0x1F, 0x28, 0x10, 0x07};
  command.Put(head, sizeof head);
  command.PutLe16(uint32_t(d));
  command.Put(option);
  command.PutLe16(caLength);
  command.PutLe16(crtLength);
  command.PutLe16(keyLength);
  command.PutLe16(uint32_t(w));
  command.Put(ca, caLength);
  command.Put(crt, crtLength);
  command.Put(key, keyLength);
  command.Put(keyPassword, w);
  return WriteCommand(command.data(), command.size());
}
