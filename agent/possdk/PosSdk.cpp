/*
 * Sends TSPL label commands to a serial port that POS_Port_OpenA opened and stored in a handle
 * table. Each drawing call formats one command, checks its arguments first, and passes the text to
 * WriteLine. WriteLine maps the table's write result to the library's error codes. Commands are
 * sent one at a time as they are called, so the printer gets them in call order.
 */
#include "PosSdk.h"

#include "standin/StandInDevice.h"

#include <cstring>
#include <string>

#define POS_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr int kWriteTimeoutMs = 5000;
constexpr const char* kRootVariable = "POS_SDK_DEV_ROOT";

standin::DeviceTable g_ports;

// Writes one command line.
int32_t WriteLine(int32_t handle, const std::string& line) {
  // Appends CR LF to the command. For "CLS" that is 5 bytes: if only 3 are taken the result is
  // POS_ERROR_WRITE, and a negative result from the table gives POS_ERROR_NOT_OPEN.
  std::string bytes = line + "\r\n";
  long n = g_ports.Write(handle, bytes.data(), bytes.size(), kWriteTimeoutMs);
  if (n < 0) return POS_ERROR_NOT_OPEN;
  return size_t(n) == bytes.size() ? 0 : POS_ERROR_WRITE;
}

// A TSPL string argument: quoted, with a double quote written as \["].
// Control bytes would end or split the command line, so they are refused.
bool Quote(const char* text, std::string* out) {
  // A null text is refused like a bad byte, so callers get POS_ERROR_ARGUMENT.
  if (!text) return false;
  *out = "\"";
  for (const char* p = text; *p; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    // This also refuses tab (0x09) and DEL.
    if (c < 0x20 || c == 0x7F) return false;
    // For example, ab"c becomes "ab\["]c".
    if (c == '"') {
      *out += "\\[\"]";
    } else {
      *out += char(c);
    }
  }
  *out += '"';
  return true;
}

}  // namespace

POS_EXPORT int32_t POS_Port_OpenA(const char* portName, int32_t portType, int32_t baudrate,
                                  const char* /*reserved*/) {
  // Only the serial port type is accepted, and a negative baud rate is refused before any device
  // is resolved.
  if (!portName || portType != POS_PORT_SERIAL || baudrate < 0) return POS_ERROR_ARGUMENT;
  std::string path = standin::DevicePath(portName, kRootVariable);
  if (path.empty()) return POS_ERROR_ARGUMENT;
  // A baud rate of 0 opens the line at 9600.
  int fd = standin::OpenSerial(path, baudrate == 0 ? 9600 : baudrate);
  if (fd < 0) return POS_ERROR_NOT_OPEN;
  return g_ports.Add(fd);
}

POS_EXPORT int32_t POS_Port_Close(int32_t handle) {
  // A handle the table cannot close, including one that is already closed, gives
  // POS_ERROR_NOT_OPEN.
  return g_ports.Close(handle) ? 0 : POS_ERROR_NOT_OPEN;
}

POS_EXPORT int32_t ClearBuffTSPL(int32_t handle) { return WriteLine(handle, "CLS"); }

POS_EXPORT int32_t PageSetupTSPL(int32_t handle, int32_t widthMm, int32_t heightMm) {
  // Zero or negative sizes are refused; 40 by 30 sends "SIZE 40 mm,30 mm".
  if (widthMm < 1 || heightMm < 1) return POS_ERROR_ARGUMENT;
  return WriteLine(handle,
                   "SIZE " + std::to_string(widthMm) + " mm," + std::to_string(heightMm) + " mm");
}

POS_EXPORT int32_t SetCharsetNameTSPL(int32_t handle, const char* name) {
  // The TSPL country table: the name the printer's manual gives, its code.
  static const struct {
    const char* name;
    const char* code;
  } kCountries[] = {{"U.S.A", "001"}};
  // The match is exact and case-sensitive, so "u.s.a" or a null name gives POS_ERROR_ARGUMENT and
  // nothing is sent.
  for (const auto& c : kCountries) {
    if (name && std::strcmp(name, c.name) == 0) {
      return WriteLine(handle, std::string("COUNTRY ") + c.code);
    }
  }
  return POS_ERROR_ARGUMENT;
}

POS_EXPORT int32_t DrawTextTSPL(int32_t handle, int32_t x, int32_t y, int32_t font,
                                int32_t xScale, int32_t yScale, int32_t rotation,
                                const char* text) {
  std::string quoted;
  if (!Quote(text, &quoted)) return POS_ERROR_ARGUMENT;
  // The command orders the values differently from the parameters: rotation comes before the
  // scales, and the font number is quoted. x=10, y=20, font=3, xScale=1, yScale=2, rotation=0 and
  // text Hi send TEXT 10,20,"3",0,1,2,"Hi". The numbers are not range-checked.
  return WriteLine(handle, "TEXT " + std::to_string(x) + "," + std::to_string(y) + ",\"" +
                               std::to_string(font) + "\"," + std::to_string(rotation) + "," +
                               std::to_string(xScale) + "," + std::to_string(yScale) + "," +
                               quoted);
}

POS_EXPORT int32_t DrawBarCodeTSPL(int32_t handle, int32_t x, int32_t y, const char* type,
                                   int32_t height, int32_t readable, int32_t rotation,
                                   int32_t narrow, int32_t wide, const char* content) {
  std::string quotedType, quotedContent;
  // Both strings are quoted before anything is sent, so a bad type or bad content writes nothing.
  // For example: BARCODE 0,0,"128",50,1,0,2,2,"A1".
  if (!Quote(type, &quotedType) || !Quote(content, &quotedContent)) return POS_ERROR_ARGUMENT;
  return WriteLine(handle, "BARCODE " + std::to_string(x) + "," + std::to_string(y) + "," +
                               quotedType + "," + std::to_string(height) + "," +
                               std::to_string(readable) + "," + std::to_string(rotation) + "," +
                               std::to_string(narrow) + "," + std::to_string(wide) + "," +
                               quotedContent);
}

POS_EXPORT int32_t PrintTSPL51(int32_t handle, int32_t sets, int32_t copies) {
  // A zero or negative count is refused; 1 set and 2 copies send "PRINT 1,2".
  if (sets < 1 || copies < 1) return POS_ERROR_ARGUMENT;
  return WriteLine(handle, "PRINT " + std::to_string(sets) + "," + std::to_string(copies));
}
