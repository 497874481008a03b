// The frame decoder and the opening handshake of the request server.
#include "WebSocketFrame.h"
#include "WebSocketHandshake.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// A client frame: FIN and text opcode unless `first` says otherwise.
Bytes Frame(const std::string& payload, bool masked, uint8_t first = 0x81) {
  Bytes f{first};
  const uint8_t key[4] = {0x37, 0xFA, 0x21, 0x3D};
  uint8_t maskBit = masked ? 0x80 : 0;
  // Payloads up to 125 bytes carry their length in the second byte. Longer ones put 126 there,
  // followed by a two-byte big-endian length, so this helper covers payloads below 65536 bytes.
  if (payload.size() < 126) {
    f.push_back(uint8_t(maskBit | payload.size()));
  } else {
    f.push_back(uint8_t(maskBit | 126));
    f.push_back(uint8_t(payload.size() >> 8));
    f.push_back(uint8_t(payload.size()));
  }
  // Masked frames put the four key bytes before the payload, and each payload byte i is XORed with
  // key[i % 4].
  if (masked) f.insert(f.end(), key, key + 4);
  for (size_t i = 0; i < payload.size(); ++i) {
    f.push_back(uint8_t(payload[i]) ^ (masked ? key[i % 4] : 0));
  }
  return f;
}

struct Decoded {
  int result;
  std::string payload;
  bool hasPayload;
};

Decoded Decode(const Bytes& b) {
  // The pointer starts non-null, so a frame only counts as payload-free if the decoder itself set
  // the pointer to null.
  char* text = reinterpret_cast<char*>(1);
  int r = DecodeWebSocketFrame(b.data(), b.size(), &text);
  std::unique_ptr<char[]> owned(text);
  // The payload keeps r bytes only when r is positive. hasPayload records whether any buffer came
  // back at all.
  return {r, text ? std::string(text, r > 0 ? size_t(r) : 0) : "", text != nullptr};
}

TEST(WebSocketFrame, AcceptsWholeMaskedFrames) {
  const std::string text = "<print> 2  1 a</line>b</line>";
  Decoded d = Decode(Frame(text, true));
  EXPECT_EQ(d.result, int(text.size()));
  EXPECT_EQ(d.payload, text);
  // A 16-bit length; the largest masked payload that fits one receive.
  std::string big(2040, 'q');
  // The 2040 payload bytes, plus the first byte, the length byte, two length bytes and four key
  // bytes, give 2048.
  Bytes f = Frame(big, true);
  ASSERT_EQ(f.size(), 2048u);
  EXPECT_EQ(Decode(f).payload, big);
  // An empty masked frame is a whole frame with a zero-length payload, not an incomplete one.
  EXPECT_EQ(Decode(Frame("", true)).result, 0);
}

TEST(WebSocketFrame, OpcodeAndRsv1AreIgnored) {
  // 0x82 is FIN with the binary opcode and 0xC1 is FIN, RSV1 and the text opcode; both still
  // decode to their payload.
  EXPECT_EQ(Decode(Frame("abc", true, 0x82)).payload, "abc");  // binary
  EXPECT_EQ(Decode(Frame("abc", true, 0xC1)).payload, "abc");  // RSV1
}

TEST(WebSocketFrame, RefusesOrCallsIncomplete) {
  // In the first byte, 0x01 clears FIN, while 0xA1 and 0x91 set RSV2 and RSV3. In the second byte,
  // 0xFE announces a 16-bit length and 0xFF a 64-bit one, and 0x85 claims five masked bytes where
  // only one follows.
  struct {
    const char* name;
    Bytes bytes;
    int result;
  } cases[] = {
      {"fin clear", Frame("abc", true, 0x01), kFrameRefused},
      {"rsv2", Frame("abc", true, 0xA1), kFrameRefused},
      {"rsv3", Frame("abc", true, 0x91), kFrameRefused},
      {"unmasked", Frame("abc", false), kFrameRefused},
      {"unmasked, cut short", {0x81, 0x05, 'a'}, kFrameRefused},
      {"nothing", {}, kFrameIncomplete},
      {"one byte", {0x81}, kFrameIncomplete},
      {"length lies", {0x81, 0x85, 1, 2, 3, 4, 'a'}, kFrameIncomplete},
      {"mask key cut", {0x81, 0x81, 1, 2}, kFrameIncomplete},
      {"16-bit length cut", {0x81, 0xFE, 0x01}, kFrameIncomplete},
      {"16-bit length beyond the bytes", {0x81, 0xFE, 0xFF, 0xFF, 1, 2, 3, 4, 'a'},
       kFrameIncomplete},
      {"64-bit length", {0x81, 0xFF, 0, 0, 0, 0, 0, 0, 0, 3, 1, 2, 3, 4, 'a', 'b', 'c'},
       kFrameIncomplete},
  };
  // Each case must return its code and leave the output pointer null. The short unmasked frame
  // shows that refusal wins over incompleteness, and the 64-bit frame stays incomplete even with
  // all its bytes present.
  for (const auto& c : cases) {
    Decoded d = Decode(c.bytes);
    EXPECT_EQ(d.result, c.result) << c.name;
    EXPECT_FALSE(d.hasPayload) << c.name;
  }
}

// A 64-bit length form, which the decoder never takes, masked as above.
Bytes Frame64(const std::string& payload) {
  // 0xFF is the mask bit with 127, the marker for an eight-byte big-endian length, which is
  // written from the top byte (shift 56) down.
  Bytes f{0x81, 0xFF};
  for (int shift = 56; shift >= 0; shift -= 8)
    f.push_back(uint8_t(uint64_t(payload.size()) >> shift));
  const uint8_t key[4] = {0x37, 0xFA, 0x21, 0x3D};
  f.insert(f.end(), key, key + 4);
  for (size_t i = 0; i < payload.size(); ++i) f.push_back(uint8_t(payload[i]) ^ key[i % 4]);
  return f;
}

TEST(WebSocketFrame, PayloadOneByteShortOfItsLengthIsIncomplete) {
  const struct {
    const char* form;
    Bytes whole;
    int wholeResult;
  } cases[] = {
      {"7-bit length 1", Frame("a", true), 1},
      {"7-bit length 125", Frame(std::string(125, 'q'), true), 125},
      {"16-bit length 126", Frame(std::string(126, 'q'), true), 126},
      {"16-bit length 2040", Frame(std::string(2040, 'q'), true), 2040},
      {"64-bit length 3", Frame64("abc"), kFrameIncomplete},
      {"64-bit length 200", Frame64(std::string(200, 'q')), kFrameIncomplete},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.form);
    EXPECT_EQ(Decode(c.whole).result, c.wholeResult) << "the whole frame";
    // Exactly as many bytes as arrived, so that a read past them shows.
    Bytes cut(c.whole.begin(), c.whole.end() - 1);
    Decoded d = Decode(cut);
    // Dropping the last byte must make every form incomplete, including the 64-bit ones whose
    // whole frame already was; for "a", the 7 bytes (1 + 1 + 4 + 1) are cut to 6.
    EXPECT_EQ(d.result, kFrameIncomplete);
    EXPECT_FALSE(d.hasPayload);
  }
}

TEST(WebSocketFrame, PayloadIsTerminatedAndStopsAtANul) {
  // Five payload bytes with a NUL at index 2: the result counts all five, a C-string view stops at
  // "ab", and a terminator sits after the last byte at index 5.
  Bytes f = Frame(std::string("ab\0cd", 5), true);
  char* text = nullptr;
  EXPECT_EQ(DecodeWebSocketFrame(f.data(), f.size(), &text), 5);
  std::unique_ptr<char[]> owned(text);
  EXPECT_STREQ(text, "ab");
  EXPECT_EQ(text[5], '\0');
}

TEST(WebSocketHandshake, AcceptTextOfTheProtocolsExample) {
  // The worked example of RFC 6455, section 1.3.
  EXPECT_EQ(handshake::AcceptText("dGhlIHNhbXBsZSBub25jZQ=="), "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=");
}

TEST(WebSocketHandshake, KeyHeaderIsMatchedExactlyAndBlanksAreDropped) {
  std::string key;
  // FindKey drops the spaces around and inside the value, and it accepts a value that ends the
  // text without a CRLF.
  EXPECT_TRUE(handshake::FindKey(
      "GET / HTTP/1.1\r\nSec-WebSocket-Key:  dGhl IHNhbXBsZSBub25jZQ== \r\nX: y\r\n\r\n", &key));
  EXPECT_EQ(key, "dGhlIHNhbXBsZSBub25jZQ==");
  EXPECT_TRUE(handshake::FindKey("Sec-WebSocket-Key: abc", &key));  // ends with the text
  EXPECT_EQ(key, "abc");
  EXPECT_TRUE(handshake::FindKey("Sec-WebSocket-Key:\ta\tb\r\n", &key));  // tabs stay
  EXPECT_EQ(key, "\ta\tb");
  // The key header name is matched case-sensitively, so a lower-case name is not found, unlike
  // Origin below.
  EXPECT_FALSE(handshake::FindKey("GET / HTTP/1.1\r\nsec-websocket-key: abc\r\n\r\n", &key));
}

TEST(WebSocketHandshake, ReplyWithAndWithoutTheProtocolLine) {
  // The boolean decides whether the Sec-WebSocket-Protocol: chat line goes in before the closing
  // blank line.
  EXPECT_EQ(handshake::Reply("A=", true),
            "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
            "Sec-WebSocket-Accept: A=\r\nSec-WebSocket-Protocol: chat\r\n\r\n");
  EXPECT_EQ(handshake::Reply("A=", false),
            "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
            "Sec-WebSocket-Accept: A=\r\n\r\n");
}

TEST(WebSocketHandshake, OnlyLocalPagesMayConnect) {
  struct {
    const char* origin;
    bool allowed;
  } cases[] = {
      {nullptr, true},  // not a browser
      {"null", true},
      {"file://", true},
      {"FILE:///home/shop/index.html", true},
      {"http://localhost", true},
      {"http://localhost:3000", true},
      {"https://127.0.0.1:8443", true},
      {"http://[::1]:80", true},
      {"HTTP://LOCALHOST", true},
      {"https://shop.example", false},
      {"http://localhost.example", false},
      {"http://127.0.0.1.example:80", false},
      {"http://localhost:80@evil.example", false},
      {"http://localhost:", false},
      {"http://localhost:8x", false},
      {"ws://localhost", false},
      {"", false},
  };
  for (const auto& c : cases) {
    std::string request = "GET / HTTP/1.1\r\nHost: 127.0.0.1:12009\r\n";
    // Every request has the same Host and key lines, so only the Origin line differs between
    // cases.
    if (c.origin) request += std::string("Origin: ") + c.origin + "\r\n";
    request += "Sec-WebSocket-Key: abc\r\n\r\n";
    std::string refused;
    EXPECT_EQ(handshake::OriginAllowed(request, &refused), c.allowed)
        << (c.origin ? c.origin : "(none)");
  }
  // The header name matches in any case; a second Origin is looked at too.
  std::string refused;
  EXPECT_FALSE(handshake::OriginAllowed("GET / HTTP/1.1\r\norigin: https://a.example\r\n\r\n",
                                        &refused));
  // refused receives the value of the Origin that was turned down.
  EXPECT_EQ(refused, "https://a.example");
  // With two Origin lines, an allowed first one does not excuse a foreign second one.
  EXPECT_FALSE(handshake::OriginAllowed(
      "GET / HTTP/1.1\r\nOrigin: null\r\nOrigin: https://a.example\r\n\r\n", &refused));
  // Headers after the blank line are not headers.
  EXPECT_TRUE(
      handshake::OriginAllowed("GET / HTTP/1.1\r\n\r\nOrigin: https://a.example\r\n", &refused));
}

TEST(WebSocketHandshake, CookieAndAuthorizationValuesStayOutOfTheLog) {
  std::string request =
      "GET / HTTP/1.1\r\nCookie: session=s3cr3t\r\nauthorization: Bearer t0k3n\r\n"
      "Sec-WebSocket-Key: abc\r\n\r\n";
  // ForLog keeps each header line but replaces the Cookie and Authorization values, whatever the
  // case of the name, with (not logged); other headers pass unchanged.
  std::string logged = handshake::ForLog(request);
  EXPECT_EQ(logged.find("s3cr3t"), std::string::npos);
  EXPECT_EQ(logged.find("t0k3n"), std::string::npos);
  EXPECT_NE(logged.find("Cookie: (not logged)\r\n"), std::string::npos);
  EXPECT_NE(logged.find("Sec-WebSocket-Key: abc\r\n"), std::string::npos);
}

}  // namespace
