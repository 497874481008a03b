// The MQTT cloud-connection commands, byte for byte, through the page
// command buffer the pages use. Expected bytes come from the printer's
// command tables; rows marked "layout" are
// composed by hand from the field tables.
#include "MqttSettingsCommands.h"
#include "PageSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>
#include <utility>

namespace {

using Build = std::function<bool(ZukIOSettingPackage&)>;

// Both overloads produce upper-case, space-separated hex. QByteArray::fromHex skips characters
// that are not hex digits, so expected strings may use any spacing.
QString Hex(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex(' ').toUpper()); }
QString Hex(const char* text) { return Hex(QByteArray::fromHex(text)); }
// U8 lets the data builders take C string literals as raw bytes. Sizes are passed separately, so
// embedded zero bytes such as "\x00\x01z" count.
const uint8_t* U8(const char* s) { return reinterpret_cast<const uint8_t*>(s); }

struct Row {
  const char* what;
  Build build;
  const char* hex;
};

// Each row gets a fresh buffer, so the bytes are exactly one builder's output. Text commands are
// 1F 28 54, a little-endian 16-bit length, a sub-command byte, then the data. For "abc" the length
// is 43 + 61 62 63 + 00 = 5 bytes.
TEST(MqttCommands, EveryBuilderWritesItsExactBytes) {
  const std::string w5(5, 'w');
  const Row rows[] = {
      {"client id abc", [](auto& h) { return h.SetMqttClientId("abc"); },
       "1F 28 54 05 00 43 61 62 63 00"},
      {"empty client id: ten-byte empty form",
       [](auto& h) { return h.SetMqttClientId(""); }, "1F 28 54 04 00 43 00 00 00 00"},
      {"child topic data (layout)", [](auto& h) { return h.SetMqttChildSubscribeTopic("data"); },
       "1F 28 54 06 00 69 64 61 74 61 00"},
      {"empty child topic",
       [](auto& h) { return h.SetMqttChildSubscribeTopic(""); }, "1F 28 54 04 00 69 00 00 00 00"},
      {"absent child topic takes the empty form",
       [](auto& h) { return h.SetMqttChildSubscribeTopic(nullptr); },
       "1F 28 54 04 00 69 00 00 00 00"},
      {"empty heartbeat topic",
       [](auto& h) { return h.SetMqttHeartbeatPublishTopic(""); },
       "1F 28 54 04 00 68 00 00 00 00"},
      {"heartbeat topic hb (layout)", [](auto& h) { return h.SetMqttHeartbeatPublishTopic("hb"); },
       "1F 28 54 04 00 68 68 62 00"},
      {"ticket-reply topic PrintSuccess",
       [](auto& h) { return h.SetMqttTicketReplyPublishTopic("PrintSuccess"); },
       "1F 28 54 0E 00 72 50 72 69 6E 74 53 75 63 63 65 73 73 00"},
      {"empty ticket-reply topic",
       [](auto& h) { return h.SetMqttTicketReplyPublishTopic(""); },
       "1F 28 54 04 00 72 00 00 00 00"},
      {"empty TEST WEB host has no empty form",
       [](auto& h) { return h.SetMqttTestWeb(""); }, "1F 28 54 02 00 44 00"},
      {"TEST WEB host a.cn (layout)", [](auto& h) { return h.SetMqttTestWeb("a.cn"); },
       "1F 28 54 06 00 44 61 2E 63 6E 00"},
      {"time server abc, zone 8",
       [](auto& h) { return h.SetMqttNtpServer("abc", mqtt::ZoneByte(8)); },
       "1F 28 54 06 00 54 61 62 63 00 20"},
      {"time server abc, zone -3 gives F4",
       [](auto& h) { return h.SetMqttNtpServer("abc", mqtt::ZoneByte(-3)); },
       "1F 28 54 06 00 54 61 62 63 00 F4"},
      {"time server 192.168.1.1, zone -5",
       [](auto& h) { return h.SetMqttNtpServer("192.168.1.1", mqtt::ZoneByte(-5)); },
       "1F 28 54 0E 00 54 31 39 32 2E 31 36 38 2E 31 2E 31 00 EC"},
      {"empty time server (layout)", [](auto& h) { return h.SetMqttNtpServer("", 0x20); },
       "1F 28 54 03 00 54 00 20"},
      {"server abc:1883", [](auto& h) { return h.SetMqttServer("abc", 1883); },
       "1F 28 54 07 00 53 61 62 63 00 07 5B"},
      {"port 70000 keeps its low 16 bits",
       [](auto& h) { return h.SetMqttServer("abc", 70000); }, "1F 28 54 07 00 53 61 62 63 00 11 70"},
      {"port -1 (layout)", [](auto& h) { return h.SetMqttServer("", -1); },
       "1F 28 54 04 00 53 00 FF FF"},
      {"NPK without data",
       [](auto& h) { return h.SetMqttTlsCaCertificate(nullptr, 0); }, "1F 28 54 03 00 4E 50 4B"},
      {"NPK with data, no terminator (layout)",
       [](auto& h) { return h.SetMqttTlsCaCertificate(U8("\x00\x01z"), 3); },
       "1F 28 54 06 00 4E 50 4B 00 01 7A"},
      {"subscribe topic 0", [](auto& h) { return h.SetMqttSubscribeTopic(0); },
       "1F 28 54 03 00 54 00 54 1F 28 54 03 00 49 00 49"},
      {"subscribe topic 1", [](auto& h) { return h.SetMqttSubscribeTopic(1); },
       "1F 28 54 03 00 54 01 55 1F 28 54 03 00 49 01 48"},
      {"subscribe topic 2", [](auto& h) { return h.SetMqttSubscribeTopic(2); },
       "1F 28 54 03 00 54 02 56 1F 28 54 03 00 49 02 4B"},
      {"user abc, empty password: the separator stays",
       [](auto& h) { return h.SetMqttUsernameAndPassword("abc", ""); },
       "1F 28 51 04 00 61 62 63 00"},
      {"user and password, no 00 after the password (layout)",
       [](auto& h) { return h.SetMqttUsernameAndPassword("u", "pw"); },
       "1F 28 51 04 00 75 00 70 77"},
      {"both empty",
       [](auto& h) { return h.SetMqttUsernameAndPassword("", ""); }, "1F 28 51 01 00 00"},
      {"reserve connection",
       [](auto& h) { return h.SetReserveMqttConnection("abc", 1883, "e", "", "d"); },
       "1F 28 51 0C 00 FF 07 5B 61 62 63 00 64 00 65 00 00"},
      {"reserve connection: server, client id, user, password on the wire (layout)",
       [](auto& h) { return h.SetReserveMqttConnection("s", 8883, "u", "p", "c"); },
       "1F 28 51 0B 00 FF 22 B3 73 00 63 00 75 00 70 00"},
      {"TLS off",
       [](auto& h) { return h.SetMqttTlsOption(0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr); },
       "1F 28 10 07 09 00 00 00 00 00 00 00 00 00 00"},
      {"TLS both ways, key password only (W = 5)",
       [&](auto& h) {
         // The lambda captures by reference because it reads w5. Each row's lambda runs before the
         // rows array leaves scope.
         return h.SetMqttTlsOption(2, nullptr, 0, nullptr, 0, nullptr, 0, w5.c_str());
       },
       "1F 28 10 07 0E 00 02 00 00 00 00 00 00 05 00 77 77 77 77 77"},
      {"TLS both ways, parts in order CA, certificate, key, password (layout)",
       [](auto& h) { return h.SetMqttTlsOption(2, U8("A"), 1, U8("BB"), 2, U8("\0"), 1, "pw"); },
       "1F 28 10 07 0F 00 02 01 00 02 00 01 00 02 00 41 42 42 00 70 77"},
  };
  // Every builder must return true. A false return with correct bytes would still fail.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    pages::PageCommandBuffer buffer;
    EXPECT_TRUE(r.build(buffer.holder()));
    EXPECT_EQ(Hex(buffer.Bytes()), Hex(r.hex));
  }
}

// A server-kind command ends with the XOR of 41 and the kind byte, for example 41^63 = 22 for
// LoginEncrypt. Guarded byte commands follow the same pattern: 51^02 = 53. Value32 commands are
// big-endian, and flag commands carry one value byte.
TEST(MqttCommands, FixedFormsThePagesAppend) {
  using mqtt::ServerKind;
  const std::pair<QByteArray, const char*> rows[] = {
      // Server kinds with their whole commands, from the kind table.
      {mqtt::ServerKindCommand(ServerKind::Plain), "1F 28 54 03 00 41 00 41"},
      {mqtt::ServerKindCommand(ServerKind::LoginEncrypt), "1F 28 54 03 00 41 63 22"},
      {mqtt::ServerKindCommand(ServerKind::Aliyun), "1F 28 54 03 00 41 01 40"},
      {mqtt::ServerKindCommand(ServerKind::Baidu), "1F 28 54 03 00 41 02 43"},
      {mqtt::ServerKindCommand(ServerKind::Azure), "1F 28 54 03 00 41 03 42"},
      {mqtt::ServerKindCommand(ServerKind::Tencent), "1F 28 54 03 00 41 05 44"},
      {mqtt::ServerKindCommand(ServerKind::Google), "1F 28 54 03 00 41 06 47"},

      {mqtt::GuardedByteCommand(mqtt::kPublishQos, 2), "1F 28 54 03 00 51 02 53"},
      {mqtt::GuardedByteCommand(mqtt::kPublishReceiptInfo, 1), "1F 28 54 03 00 52 01 53"},
      {mqtt::Value32Command(mqtt::kHeartbeatInterval, 30), "1F 28 54 05 00 48 00 00 00 1E"},
      {mqtt::Value32Command(mqtt::kHeartbeatInterval, -1), "1F 28 54 05 00 48 FF FF FF FF"},
      {mqtt::Value32Command(mqtt::kKeepAliveInterval, 0x01020304),
       "1F 28 54 05 00 50 01 02 03 04"},
      {mqtt::FlagCommand(mqtt::kPublishHeartbeat, false), "1F 28 54 02 00 80 00"},
      {mqtt::FlagCommand(mqtt::kPublishTicketReply, true), "1F 28 54 02 00 81 01"},
      {mqtt::SubTopicQrcodeFormatCommand(1), "1F 28 10 16 02 00 01 01"},
      {mqtt::SubTopicQrcodeFormatCommand(0), "1F 28 10 16 02 00 01 00"},
  };
  for (const auto& [bytes, hex] : rows) EXPECT_EQ(Hex(bytes), Hex(hex));
  // In-range zones map to four times the zone as a byte: 8 becomes 20 and -5 becomes EC. Zone 0,
  // zone 64 and INT32_MIN all give 0.
  const std::pair<int32_t, uint8_t> zones[] = {{8, 0x20}, {-5, 0xEC}, {0, 0}, {64, 0}, {INT32_MIN, 0}};
  for (const auto& [zone, byte] : zones) EXPECT_EQ(mqtt::ZoneByte(zone), byte) << zone;
}

// The largest command of each kind that fits an empty buffer fits whole;
// one byte more is refused and leaves the buffer as it was.
TEST(MqttCommands, ACommandThatDoesNotFitIsNotAppended) {
  // Each limit is the capacity minus the fixed bytes around the text. A text sub-command is 5
  // header + 1 sub-command + 1 terminator: 4096 - 7 = 4089. The time server adds a zone byte
  // (4088), the server host a 2-byte port (4087), and reserve credentials FF, a port and four
  // terminators (4084).
  struct Limit {
    const char* what;
    uint32_t capacity;
    size_t largest;  // text or data bytes that still fit
    std::function<bool(ZukIOSettingPackage&, const QByteArray&)> build;
  } limits[] = {
      {"text sub-command", 4096, 4089,
       [](auto& h, auto& t) { return h.SetMqttHeartbeatPublishTopic(t.constData()); }},
      {"time server", 4096, 4088, [](auto& h, auto& t) { return h.SetMqttNtpServer(t.constData(), 0); }},
      {"server host", 4096, 4087, [](auto& h, auto& t) { return h.SetMqttServer(t.constData(), 1); }},
      {"credentials", 4096, 4090,
       [](auto& h, auto& t) { return h.SetMqttUsernameAndPassword(t.constData(), ""); }},
      {"reserve credentials", 4096, 4084,
       [](auto& h, auto& t) { return h.SetReserveMqttConnection(t.constData(), 1, "", "", ""); }},
      {"NPK data", 65536, 65528,
       [](auto& h, auto& t) {
         // NPK has 5 header bytes plus 4E 50 4B and no terminator, so 65536 - 8 = 65528 data bytes
         // fit.
         return h.SetMqttTlsCaCertificate(U8(t.constData()), uint32_t(t.size()));
       }},
      {"TLS option", 65536, 65521,
       [](auto& h, auto& t) {
         // The TLS option has 6 header bytes, a mode byte and four 2-byte lengths: 65536 - 15 =
         // 65521.
         return h.SetMqttTlsOption(2, U8(t.constData()), uint32_t(t.size()), nullptr, 0, nullptr, 0,
                                   nullptr);
       }},
  };
  for (const Limit& l : limits) {
    SCOPED_TRACE(l.what);
    // Both the largest size and one byte more are tried. The fitting command must fill the buffer
    // exactly, and the refused one must leave it empty.
    for (size_t n : {l.largest, l.largest + 1}) {
      pages::PageCommandBuffer buffer(l.capacity);
      const QByteArray text(int(n), 'a');
      EXPECT_EQ(l.build(buffer.holder(), text), n == l.largest) << n;
      EXPECT_EQ(buffer.Bytes().size(), n == l.largest ? int(l.capacity) : 0) << n;
    }
  }
  // A topic of 5000 bytes after a command already appended.
  pages::PageCommandBuffer buffer;
  ASSERT_TRUE(buffer.holder().SetMqttClientId("abc"));
  EXPECT_FALSE(buffer.holder().SetMqttChildSubscribeTopic(QByteArray(5000, 't').constData()));
  EXPECT_EQ(Hex(buffer.Bytes()), Hex("1F 28 54 05 00 43 61 62 63 00"));
}

// In a port larger than any page buffer, a part whose length field cannot
// hold it is refused rather than sent with a wrapped length.
TEST(MqttCommands, LengthFieldsNeverWrap) {
  // The 1 MiB buffers rule out capacity as the reason for refusal. A 0xFFFF-byte text plus its
  // sub-command and terminator cannot fit a 16-bit length field.
  const QByteArray big(0xFFFF, 'b');
  const Build refused[] = {
      [&](auto& h) { return h.SetMqttClientId(big.constData()); },
      [&](auto& h) { return h.SetMqttTestWeb(big.constData()); },
      [&](auto& h) { return h.SetMqttNtpServer(big.constData(), 0); },
      [&](auto& h) { return h.SetMqttServer(big.constData(), 0); },
      [&](auto& h) { return h.SetMqttUsernameAndPassword(big.constData(), "x"); },
      [&](auto& h) { return h.SetReserveMqttConnection(big.constData(), 0, "", "", ""); },
      [&](auto& h) { return h.SetMqttTlsCaCertificate(U8(big.constData()), uint32_t(big.size())); },
      [&](auto& h) {
        // Two 0x8000-byte parts give 0x10000 data bytes, beyond what the 16-bit length can hold.
        return h.SetMqttTlsOption(2, U8(big.constData()), 0x8000, U8(big.constData()), 0x8000,
                                  nullptr, 0, nullptr);
      },
  };
  for (size_t i = 0; i < std::size(refused); ++i) {
    pages::PageCommandBuffer buffer(1 << 20);
    EXPECT_FALSE(refused[i](buffer.holder())) << i;
    EXPECT_TRUE(buffer.Bytes().isEmpty()) << i;
  }
  // The longest text whose field still holds: L + 2 = FFFF.
  pages::PageCommandBuffer buffer(1 << 20);
  // The client id payload is 43 + 0xFFFD characters + terminator = 0xFFFF, so the length field
  // reads FF FF.
  EXPECT_TRUE(buffer.holder().SetMqttClientId(QByteArray(0xFFFD, 'c').constData()));
  EXPECT_EQ(buffer.Bytes().left(6), QByteArray::fromHex("1F2854FFFF43"));
}

TEST(MqttCommands, NoPortOrMissingTextsWriteNothing) {
  // A package not obtained from a buffer has no port. It refuses even input that a buffer's
  // package accepts.
  ZukIOSettingPackage detached;
  EXPECT_FALSE(detached.SetMqttSubscribeTopic(1));
  EXPECT_FALSE(detached.SetMqttClientId(""));
  pages::PageCommandBuffer buffer;
  auto& h = buffer.holder();
  // A null required text refuses the command. This differs from the child topic, where nullptr
  // takes the empty form.
  EXPECT_FALSE(h.SetMqttServer(nullptr, 1883));
  EXPECT_FALSE(h.SetMqttUsernameAndPassword("u", nullptr));
  EXPECT_FALSE(h.SetReserveMqttConnection("s", 1, "u", "p", nullptr));
  // Null data with a nonzero length is refused. With length 0, the same null pointer gives the
  // bare NPK header.
  EXPECT_FALSE(h.SetMqttTlsCaCertificate(nullptr, 4));
  EXPECT_FALSE(h.SetMqttTlsOption(2, nullptr, 1, nullptr, 0, nullptr, 0, nullptr));
  // None of the refused calls may leave partial bytes in the buffer.
  EXPECT_TRUE(buffer.Bytes().isEmpty());
}

}  // namespace
