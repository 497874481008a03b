/*
 * Parses config.txt with a cursor that moves only forward and only on a match. ReadAgentConfig
 * tries each key once, in a fixed order. Some keys are tried only when earlier values make them
 * apply: baudrate after a bt interface with a port, printerport for ip, and vid and pid for USB
 * with make kw or hspos. DecimalValue and HexValue clamp the numbers they read to 32 bits.
 */
#include "AgentSettings.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <strings.h>

AgentSettings g_agentSettings;

namespace {

// A position in the text of config.txt; each entry is "key=value" where the
// value is one word and the white space after it is passed over.
class ConfigCursor {
 public:
  explicit ConfigCursor(std::string text) : text_(std::move(text)) {}

  // Matches the key only at the current position. For example, at "size= 58\nmaxcharsinaline=48",
  // Read("size") skips the space, takes "58" and leaves pos_ at "maxcharsinaline"; a failed match
  // leaves pos_ unchanged.
  bool Read(const char* key, std::string* value, size_t maxLength = kMaxValueLength) {
    std::string prefix = std::string(key) + "=";
    if (text_.compare(pos_, prefix.size(), prefix) != 0) return false;
    size_t p = pos_ + prefix.size();
    while (p < text_.size() && std::isspace(static_cast<unsigned char>(text_[p]))) ++p;
    size_t start = p;
    while (p < text_.size() && !std::isspace(static_cast<unsigned char>(text_[p]))) ++p;
    if (p == start) return false;  // a key without a value
    *value = text_.substr(start, std::min(p - start, maxLength));
    while (p < text_.size() && std::isspace(static_cast<unsigned char>(text_[p]))) ++p;
    // pos_ moves past the whole word even when the stored value was cut to maxLength.
    pos_ = p;
    return true;
  }

 private:
  std::string text_;
  size_t pos_ = 0;
};

bool StartsWithNoCase(const std::string& text, const char* prefix) {
  // Only the prefix's length is compared, so "BT:COM3" matches "bt".
  return strncasecmp(text.c_str(), prefix, std::char_traits<char>::length(prefix)) == 0;
}

int32_t HexValue(const std::string& text) {
  // Base 16 accepts an optional 0x, so "0x1a2b" and "1a2b" give the same value; text with no hex
  // digits gives 0.
  long v = std::strtol(text.c_str(), nullptr, 16);
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return int32_t(v);
}

}  // namespace

int32_t DecimalValue(const std::string& text) {
  // long long keeps values beyond 32 bits from wrapping before the clamp: "5000000000" gives
  // INT32_MAX.
  long long v = std::strtoll(text.c_str(), nullptr, 10);
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return int32_t(v);
}

bool ReadAgentConfig(const std::string& path, AgentSettings* s) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream ss;
  ss << in.rdbuf();
  ConfigCursor cursor(ss.str());
  std::string v;

  if (cursor.Read("make", &v, kMaxMakeLength)) {
    s->make = v;
    // Only the exact, case-sensitive make "setlcom" sets bindPosLibrary; any other make clears it.
    s->bindPosLibrary = v == "setlcom";
  }
  if (cursor.Read("size", &v)) {
    // Any other size value leaves the field as it was.
    if (v == "58") s->size = true;
    if (v == "80") s->size = false;
  }
  if (cursor.Read("maxcharsinaline", &v)) s->maxcharsinaline = DecimalValue(v);
  if (cursor.Read("printemptyline", &v)) s->printemptyline = DecimalValue(v);
  if (cursor.Read("cutpaper", &v)) s->cutpaper = DecimalValue(v) == 1;
  if (cursor.Read("react_native_desktop", &v)) s->react_native_desktop = DecimalValue(v) == 1;
  if (cursor.Read("qrcodewidth", &v)) s->statpushmode = DecimalValue(v);

  bool btWithPort = false;
  if (cursor.Read("interface", &v)) {
    if (strcasecmp(v.c_str(), "usb") == 0) {
      s->interface = kInterfaceUsb;
    } else if (StartsWithNoCase(v, "bt")) {
      s->interface = kInterfaceBt;
      if (v.size() >= 3) {
        // The port is whatever follows the first three characters: "bt:COM3" gives "COM3". "bt"
        // alone keeps the default port and leaves btWithPort false.
        s->comPortName = v.substr(3);
        btWithPort = true;
      }
    } else if (StartsWithNoCase(v, "ip")) {
      s->interface = kInterfaceIp;
      if (v.size() >= 3) s->printerAddress = v.substr(3);
    }
  }
  if (btWithPort && cursor.Read("baudrate", &v)) s->baudrate = DecimalValue(v);
  if (s->interface == kInterfaceIp && cursor.Read("printerport", &v)) s->printerport = v;
  if (s->interface == kInterfaceUsb && s->make == "kw") {
    if (cursor.Read("vid", &v)) s->vid = HexValue(v);
    if (cursor.Read("pid", &v)) s->pid = HexValue(v);
  } else if (s->interface == kInterfaceUsb && s->make == "hspos") {
    std::string vid, pid;
    cursor.Read("vid", &vid);
    cursor.Read("pid", &pid);
    // Built as text. For example, vid "1a2b" and pid "3c4d" give "VID:0x1a2b,PID:0x3c4d"; a
    // missing key leaves its part empty.
    s->usbPortName = ("VID:0x" + vid + ",PID:0x" + pid).substr(0, kMaxMakeLength);
    if (cursor.Read("statpushmode", &v)) s->statpushmode = DecimalValue(v);
  }
  // True once the file is read, however many keys matched.
  return true;
}
