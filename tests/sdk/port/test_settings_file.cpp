// The settings file: its per-user folder and the INI reader and writer.
#include "ScopedEnv.h"
#include "TestSupport.h"
#include "platform/PlatformIniFile.h"
#include "platform/PlatformUserFolder.h"
#include "port/SettingsFile.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using testsupport::ReadFile;
using testsupport::TempDir;

namespace {

// The environment that picks the folder, for one test.
struct FolderEnv {
  // The runtime argument goes into XDG_RUNTIME_DIR and the fallback base into TMPDIR, each held by
  // a ScopedEnv for as long as this object lives.
  FolderEnv(const char* runtime, const char* tmp)
      : runtime("XDG_RUNTIME_DIR", runtime), tmp("TMPDIR", tmp) {}
  testsupport::ScopedEnv runtime, tmp;
};

// lstat reports a symlink's own mode rather than its target's, and a path that cannot be examined
// gives 0, so every mode check on it fails instead of passing.
mode_t ModeOf(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

TEST(SettingsFolder, IsAPrivateFolderOfTheUser) {
  TempDir base;
  {
    // TMPDIR names a folder that does not exist, so the result has to come from the runtime
    // folder.
    FolderEnv env(base.path().c_str(), "/nowhere");
    char folder[300];
    ASSERT_TRUE(GetSettingsFolder("slipforge", folder, sizeof folder));
    EXPECT_EQ(std::string(folder), base / "slipforge");
    // The 07777 mask keeps the setuid, setgid and sticky bits, so the folder must be exactly 0700
    // with none of them set.
    EXPECT_EQ(ModeOf(folder) & 07777, 0700u);
    std::string file;
    // The mode check on the file below needs it to exist, so SettingsFilePath must have created it
    // by this point.
    ASSERT_TRUE(SettingsFilePath(&file));
    EXPECT_EQ(file, base / "slipforge/slipforge.ini");
    EXPECT_EQ(ModeOf(file) & 0777, 0600u);
  }
  {
    // Without a runtime folder: a name of its own per user under TMPDIR.
    FolderEnv env(nullptr, base.path().c_str());
    std::string folder;
    ASSERT_TRUE(platform::UserTempFolder("slipforge", &folder));
    // The fallback name ends in the effective user id: uid 1000 gives slipforge-1000.
    EXPECT_EQ(folder, base / ("slipforge-" + std::to_string(geteuid())));
  }
}

TEST(SettingsFolder, RefusesWhatAnotherUserCouldHavePlaced) {
  TempDir base, elsewhere;
  FolderEnv env(base.path().c_str(), nullptr);
  std::string folder;

  // A link planted where the folder should be, pointing into a folder the call did not create.
  ASSERT_EQ(symlink(elsewhere.path().c_str(), (base / "slipforge").c_str()), 0);
  EXPECT_FALSE(platform::UserTempFolder("slipforge", &folder)) << "a link";
  unlink((base / "slipforge").c_str());

  std::ofstream(base / "slipforge") << "x";
  EXPECT_FALSE(platform::UserTempFolder("slipforge", &folder)) << "a file";
  unlink((base / "slipforge").c_str());

  if (geteuid() == 0) {
    ASSERT_EQ(mkdir((base / "slipforge").c_str(), 0700), 0);
    // Handing the folder to another user needs root, so this case runs only under root.
    ASSERT_EQ(chown((base / "slipforge").c_str(), 65534, 65534), 0);
    EXPECT_FALSE(platform::UserTempFolder("slipforge", &folder)) << "another owner";
  }

  // The settings file itself is never reached through a link.
  TempDir mine;
  // A fresh runtime folder, so the folder itself is accepted and only the file below is planted.
  FolderEnv own(mine.path().c_str(), nullptr);
  ASSERT_TRUE(platform::UserTempFolder("slipforge", &folder));
  std::ofstream(elsewhere / "victim") << "keep";
  ASSERT_EQ(symlink((elsewhere / "victim").c_str(), (folder + "/slipforge.ini").c_str()), 0);
  std::string file;
  EXPECT_FALSE(SettingsFilePath(&file));
  EXPECT_FALSE(StorePortMapping(folder + "/slipforge.ini", "VID:0x0483,PID:0x5720", "/dev/x"));
  // The target keeps its text, so neither call wrote through the link.
  EXPECT_EQ(ReadFile(elsewhere / "victim"), "keep");
}

TEST(SettingsFolder, ABaseFolderPathOf260CharactersOrMoreDisablesIt) {
  TempDir base;
  // Pads the name to exactly 259 characters: base, one slash, then 259 - base size - 1 letters.
  std::string longBase = base.path() + "/" + std::string(259 - base.path().size() - 1, 'd');
  ASSERT_EQ(longBase.size(), 259u);
  ASSERT_EQ(mkdir(longBase.c_str(), 0700), 0);
  std::string folder;
  {
    FolderEnv env(longBase.c_str(), nullptr);
    EXPECT_TRUE(platform::UserTempFolder("slipforge", &folder));
  }
  // One more letter makes 260, the first length that is refused.
  std::string tooLong = longBase + "e";
  ASSERT_EQ(mkdir(tooLong.c_str(), 0700), 0);
  FolderEnv env(tooLong.c_str(), nullptr);
  EXPECT_FALSE(platform::UserTempFolder("slipforge", &folder));
}

TEST(IniFile, SetsOneEntryAndKeepsEveryOtherLine) {
  TempDir dir;
  const std::string ini = dir / "slipforge.ini";
  // The section header is lower case and the lines end in CRLF; writes match the section without
  // regard to case and keep every other line byte for byte.
  std::ofstream(ini) << "; kept\r\n[Device]\r\nKey = 0011\r\n\r\n"
                     << "[port]\r\nA=1\r\n; note\r\nB=2\r\n";
  // Key b replaces B=2 where it stood, is written as given in lower case, and ends in LF while the
  // untouched lines keep their CRLF.
  ASSERT_TRUE(platform::IniWriteValue(ini, "Port", "b", "/dev/usb/lp1"));
  // A key the section lacks is appended at the end of that section.
  ASSERT_TRUE(platform::IniWriteValue(ini, "Port", "C", "/dev/usb/lp2"));
  // A section the file lacks is appended after a blank line, and the value is stored as is, spaces
  // and equals sign included.
  ASSERT_TRUE(platform::IniWriteValue(ini, "Extra", "D", "x = y"));
  EXPECT_EQ(ReadFile(ini),
            "; kept\r\n[Device]\r\nKey = 0011\r\n\r\n[port]\r\nA=1\r\n; note\r\nb=/dev/usb/lp1\n"
            "C=/dev/usb/lp2\n\n[Extra]\nD=x = y\n");

  // Section and key are looked up without regard to case, and the spaces around = in Key = 0011
  // are not part of the value.
  struct Row {
    const char* section;
    const char* key;
    const char* value;  // null: not found
  } rows[] = {
      {"Device", "KEY", "0011"}, {"PORT", "A", "1"},     {"Port", "B", "/dev/usb/lp1"},
      {"Port", "c", "/dev/usb/lp2"}, {"Extra", "D", "x = y"}, {"Port", "D", nullptr},
      {"Missing", "A", nullptr},
  };
  for (const Row& row : rows) {
    std::string value;
    bool found = platform::IniReadValue(ini, row.section, row.key, &value);
    ASSERT_EQ(found, row.value != nullptr) << row.section << "/" << row.key;
    if (found) {
      EXPECT_EQ(value, row.value) << row.section << "/" << row.key;
    }
  }
  std::string value;
  // A missing file reads as not found rather than as an error.
  EXPECT_FALSE(platform::IniReadValue(dir / "missing.ini", "Port", "A", &value));
}

TEST(IniFile, TextsThatWouldNotReadBackAsThemselvesAreRefused) {
  TempDir dir;
  const std::string ini = dir / "slipforge.ini";
  ASSERT_TRUE(platform::IniWriteValue(ini, "Port", "ok", "1"));
  const std::string before = ReadFile(ini);
  // Line breaks, =, a bracketed name, a leading ;, surrounding whitespace and the empty name are
  // all refused for writing and for reading.
  for (const char* key : {"a\rb", "a\nb", "a=b", "[Port]", ";comment", " lead", "trail\t", ""}) {
    EXPECT_FALSE(platform::IniIsValidName(key)) << key;
    EXPECT_FALSE(platform::IniWriteValue(ini, "Port", key, "v")) << key;
    std::string value;
    EXPECT_FALSE(platform::IniReadValue(ini, "Port", key, &value)) << key;
  }
  // Line breaks are refused in values too, and = or ] in section names.
  EXPECT_FALSE(platform::IniWriteValue(ini, "Port", "k", "line\nbreak"));
  EXPECT_FALSE(platform::IniWriteValue(ini, "Po=rt", "k", "v"));
  EXPECT_FALSE(platform::IniWriteValue(ini, "Po]rt", "k", "v"));
  // None of the refused writes touched the file.
  EXPECT_EQ(ReadFile(ini), before);
  // Colons, commas, inner brackets, backslashes and a ; that is not first are all accepted.
  EXPECT_TRUE(platform::IniIsValidName("VID:0x0483,PID:0x5720,MI:01"));
  EXPECT_TRUE(platform::IniIsValidName("POS-80 [v2]\\SN 1;2"));
}

TEST(IniFile, ConcurrentWritersLoseNoEntry) {
  TempDir dir;
  const std::string ini = dir / "slipforge.ini";
  // 6 threads times 15 distinct keys gives 90 entries, each of which has to survive the concurrent
  // rewrites of the same file.
  constexpr int kThreads = 6, kEach = 15;
  std::vector<std::thread> writers;
  std::atomic<int> failures{0};
  for (int t = 0; t < kThreads; ++t) {
    writers.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) {
        std::string key = "k" + std::to_string(t) + "-" + std::to_string(i);
        if (!platform::IniWriteValue(ini, "Port", key.c_str(), key.c_str())) ++failures;
      }
    });
  }
  for (auto& w : writers) w.join();
  EXPECT_EQ(failures.load(), 0);
  for (int t = 0; t < kThreads; ++t) {
    for (int i = 0; i < kEach; ++i) {
      std::string key = "k" + std::to_string(t) + "-" + std::to_string(i), value;
      ASSERT_TRUE(platform::IniReadValue(ini, "Port", key.c_str(), &value)) << key;
      EXPECT_EQ(value, key);
    }
  }
  // No temporary file named .slipforge.ini.new may remain once every writer is done.
  EXPECT_FALSE(testsupport::FileExists(dir / ".slipforge.ini.new")) << "no temporary file left";
}

}  // namespace
