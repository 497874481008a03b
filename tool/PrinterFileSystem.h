#pragma once
// The printer's file-system commands (1F 28 10, a function byte, a body)
// and the two directory queries the worker runs with them.
#include <QByteArray>
#include <QStringList>

#include <cstdint>

class ZukIOSettingPackage;

namespace printerfs {

constexpr uint8_t kListDirectory = 0x08;
constexpr uint8_t kWriteFile = 0x0B;
constexpr uint8_t kDeleteFile = 0x0C;
constexpr uint8_t kDirectoryFreeSpace = 0x0E;
constexpr uint8_t kDefaultFontFamily = 0x0F;

// The directory that holds the user's fonts; a font file's full name is
// this text followed directly by the file's own name.
constexpr const char kFontDirectory[] = "customer_fonts:";

// Function, 16-bit name length, XOR of the name, the name (up to its first
// zero byte).
QByteArray NameCommand(uint8_t function, const char* name);

// Sends the directory list query and reads the answer up to its zero byte.
// False when the write was short or nothing came; count is set on success.
bool ListDirFiles(ZukIOSettingPackage& package, const char* directory, uint8_t* buffer,
                  int capacity, int* count, uint32_t timeoutMs);

// The free space the printer reports for the directory, parsed with the base
// taken from the text's prefix; -1 when the query failed.
int64_t GetDirFreeSpace(ZukIOSettingPackage& package, const char* directory, uint32_t timeoutMs);

// An answer of `count` bytes (its last byte the terminator) as trimmed,
// non-empty lines.
QStringList AnswerLines(const uint8_t* answer, int count);

}  // namespace printerfs
