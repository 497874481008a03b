/*
 * Builds the printer's file-system commands and runs the two directory queries over a setting
 * package. Each query drops waiting input, writes its command with a 10-second timeout, then reads
 * up to a zero byte. A short write or an empty read gives false or -1.
 */
#include "PrinterFileSystem.h"

#include "commands/ZukIOSettingPackage.h"

#include <QString>

#include <cstdlib>
#include <cstring>

namespace printerfs {

namespace {

constexpr uint32_t kQueryWriteTimeoutMs = 10000;

bool SendNameQuery(ZukIOSettingPackage& package, uint8_t function, const char* directory) {
  QByteArray command = NameCommand(function, directory);
  package.SkipAvailable();
  return package.Write(reinterpret_cast<const uint8_t*>(command.constData()), command.size(),
                       kQueryWriteTimeoutMs) == command.size();
}

}  // namespace

// Example: the name "ab" gives the three prefix bytes, the function byte, 02 00 (the length, low
// byte first), the checksum byte, then 'a' 'b', which is 9 bytes or n + 7. A null name gives
// length 0 and no body.
QByteArray NameCommand(uint8_t function, const char* name) {
  size_t n = name ? std::strlen(name) : 0;
  if (n > 0xFFFF) return {};  // the length field has 16 bits
  QByteArray command;
  command.reserve(int(n) + 7);
  command.append("\x1F\x28\x10", 3);
  command.append(char(function));
  command.append(char(n & 0xFF));
  command.append(char(n >> 8));
  command.append(
      char(ZukIOSettingPackage::calcXorChecksum(reinterpret_cast<const uint8_t*>(name), n)));
  command.append(name, int(n));
  return command;
}

bool ListDirFiles(ZukIOSettingPackage& package, const char* directory, uint8_t* buffer,
                  int capacity, int* count, uint32_t timeoutMs) {
  if (!SendNameQuery(package, kListDirectory, directory)) return false;
  // On a true return, count includes the zero terminator, which AnswerLines relies on.
  int c = package.ReadUntilByte(buffer, capacity, timeoutMs, 0x00);
  if (c <= 0) return false;
  if (count) *count = c;
  return true;
}

int64_t GetDirFreeSpace(ZukIOSettingPackage& package, const char* directory, uint32_t timeoutMs) {
  if (!SendNameQuery(package, kDirectoryFreeSpace, directory)) return -1;
  char answer[256] = {};
  // The read is capped at 255 bytes, so the zeroed 256-byte array always stays terminated for
  // strtoll.
  int c = package.ReadUntilByte(reinterpret_cast<uint8_t*>(answer), 255, timeoutMs, 0x00);
  if (c <= 0) return -1;
  // Base 0 reads "0x1F" as hex, "017" as octal and "15" as decimal. An answer with no digits
  // parses to 0, not -1.
  return std::strtoll(answer, nullptr, 0);
}

QStringList AnswerLines(const uint8_t* answer, int count) {
  if (count <= 0) return {};
  // count - 1 drops the terminator byte before the text is trimmed and split.
  QString text = QString::fromUtf8(reinterpret_cast<const char*>(answer), count - 1).trimmed();
  return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

}  // namespace printerfs
