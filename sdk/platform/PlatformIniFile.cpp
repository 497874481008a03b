/*
 * Reads and sets key=value entries in sections of an INI-style file, matching section and key
 * names without regard to case. A write holds an exclusive flock on the file's directory and reads
 * the file without following links. It rebuilds the whole text with WithValue and writes it to a
 * hidden temporary file, which is synced and renamed over the original, so a reader sees either
 * the old or the new file.
 */
#include "platform/PlatformIniFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && (IsBlank(s[e - 1]) || s[e - 1] == '\r')) --e;
  return s.substr(b, e - b);
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t nl = text.find('\n', start);
    if (nl == std::string::npos) nl = text.size();
    // A final newline yields no empty last line, while blank lines inside are kept.
    lines.push_back(text.substr(start, nl - start));
    start = nl + 1;
  }
  return lines;
}

// The section a line opens, or false.
bool SectionOf(const std::string& line, std::string* name) {
  std::string t = Trim(line);
  if (t.size() < 2 || t.front() != '[') return false;
  size_t close = t.find(']');
  if (close == std::string::npos) return false;
  *name = Trim(t.substr(1, close - 1));
  return true;
}

// The key and value of an entry line, or false.
bool EntryOf(const std::string& line, std::string* key, std::string* value) {
  std::string t = Trim(line);
  if (t.empty() || t[0] == ';' || t[0] == '[') return false;
  // The key ends at the first '=', so a value may contain '='.
  size_t eq = t.find('=');
  if (eq == std::string::npos) return false;
  *key = Trim(t.substr(0, eq));
  if (value) *value = Trim(t.substr(eq + 1));
  return true;
}

bool SameName(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

// The whole file, read without following a link. A missing file is empty.
bool ReadAt(int dirFd, const char* name, std::string* text, bool* missing) {
  text->clear();
  *missing = false;
  int fd = ::openat(dirFd, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    *missing = errno == ENOENT;
    return *missing;
  }
  char buf[4096];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    text->append(buf, size_t(n));
  }
  ::close(fd);
  return true;
}

void SplitPath(const std::string& path, std::string* dir, std::string* name) {
  size_t slash = path.find_last_of('/');
  *dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  *name = slash == std::string::npos ? path : path.substr(slash + 1);
}

bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

// The file's text with key set in section.
std::string WithValue(const std::string& text, const char* section, const char* key,
                      const char* value) {
  std::vector<std::string> lines = SplitLines(text);
  const std::string entry = std::string(key) + "=" + value;
  bool inSection = false;
  // -1: section not found, -2: key replaced in place, else the index to insert at.
  long sectionEnd = -1;  // index after the section's last entry
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string name, k;
    if (SectionOf(lines[i], &name)) {
      // Only the first section with the name is edited; the scan stops at the next header.
      if (inSection) break;
      inSection = SameName(name, section);
      if (inSection) sectionEnd = long(i) + 1;
      continue;
    }
    if (!inSection) continue;
    if (EntryOf(lines[i], &k, nullptr)) {
      if (SameName(k, key)) {
        lines[i] = entry;
        sectionEnd = -2;
        break;
      }
      // Inserting after the last entry keeps comments and blank lines that follow it after the new
      // entry; for lines "[a]", "x=1", blank, "[b]", y=2 goes in at index 2, before the blank
      // line.
      sectionEnd = long(i) + 1;
    }
  }
  if (sectionEnd >= 0) {
    lines.insert(lines.begin() + sectionEnd, entry);
  } else if (sectionEnd == -1) {
    // A blank line separates the appended section from non-blank text before it.
    if (!lines.empty() && !Trim(lines.back()).empty()) lines.push_back("");
    lines.push_back(std::string("[") + section + "]");
    lines.push_back(entry);
  }
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

// A section name also ends at ']'.
bool IsValidSection(const char* name) { return IniIsValidName(name) && !std::strchr(name, ']'); }

}  // namespace

bool IniIsValidName(const char* name) {
  if (!name || !*name || name[0] == '[' || name[0] == ';') return false;
  // The refused characters and blank ends are those the parser would split on or trim away, so a
  // written name reads back the same.
  if (std::strpbrk(name, "\r\n=")) return false;
  return !IsBlank(name[0]) && !IsBlank(name[std::strlen(name) - 1]);
}

bool IniReadValue(const std::string& path, const char* section, const char* key,
                  std::string* value) {
  if (!IsValidSection(section) || !IniIsValidName(key) || !value) return false;
  std::string text;
  bool missing = false;
  if (!ReadAt(AT_FDCWD, path.c_str(), &text, &missing) || missing) return false;
  bool inSection = false;
  for (const std::string& line : SplitLines(text)) {
    std::string name, k, v;
    if (SectionOf(line, &name)) {
      inSection = SameName(name, section);
    } else if (inSection && EntryOf(line, &k, &v) && SameName(k, key)) {
      *value = v;
      return true;
    }
  }
  return false;
}

bool IniWriteValue(const std::string& path, const char* section, const char* key,
                   const char* value) {
  // A value with a line break would end the entry early.
  if (!IsValidSection(section) || !IniIsValidName(key) || !value || std::strpbrk(value, "\r\n"))
    return false;
  std::string dir, name;
  SplitPath(path, &dir, &name);
  int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return false;
  // The lock is taken on the directory because a lock on the file itself would not survive the
  // rename that replaces it; it serializes only writers using this function.
  while (flock(dirFd, LOCK_EX) != 0) {
    if (errno != EINTR) {
      ::close(dirFd);
      return false;
    }
  }
  bool ok = false;
  std::string text;
  bool missing = false;
  if (ReadAt(dirFd, name.c_str(), &text, &missing)) {
    // Only writers holding the lock use this name, so a leftover is stale.
    const std::string temp = "." + name + ".new";
    ::unlinkat(dirFd, temp.c_str(), 0);
    // O_EXCL and O_NOFOLLOW refuse anything that reappeared under the temporary name; a file
    // created here gets mode 0600.
    int fd = ::openat(dirFd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                      0600);
    if (fd >= 0) {
      // fsync comes before the rename, so the name never points at a partly written file; a
      // failing close also counts.
      ok = WriteAll(fd, WithValue(text, section, key, value)) && ::fsync(fd) == 0;
      ok = (::close(fd) == 0) && ok;
      ok = ok && ::renameat(dirFd, temp.c_str(), dirFd, name.c_str()) == 0;
      // On any failure the original stays untouched and the temporary file is removed.
      if (!ok) ::unlinkat(dirFd, temp.c_str(), 0);
    }
  }
  flock(dirFd, LOCK_UN);
  ::close(dirFd);
  return ok;
}

}  // namespace platform
