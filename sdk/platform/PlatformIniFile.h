#pragma once
#include <string>

// Profile (INI) files: "[section]" lines, "key=value" lines and ';'
// comments. Section and key names compare without regard to ASCII case;
// blanks around names and values are not part of them. Files are never
// opened through a link.
namespace platform {

// True when the text can stand as a key and read back as itself: not
// empty, no CR, LF or '=', not starting with '[' or ';', no blank at either
// end. A section name must not hold ']' either.
bool IniIsValidName(const char* name);

// The value of key in section. False when the file, the section or the key
// is missing, or a name is not valid.
bool IniReadValue(const std::string& path, const char* section, const char* key,
                  std::string* value);

// Sets key in section, adding either when missing and keeping every other
// line. The file is rewritten whole, through a temporary file renamed over
// it, under an exclusive lock on its folder: writers of any process never
// lose each other's entries and readers see the old or the new file. False
// for invalid names, a value with CR or LF, or a failed write.
bool IniWriteValue(const std::string& path, const char* section, const char* key,
                   const char* value);

}  // namespace platform
