// The file port: what is written ends up as the file's content.
#include "PortOpen.h"
#include "PortTestPeers.h"
#include "ZukHandleRegistry.h"
#include "ZukPortContext.h"
#include "port/ZukFileIO.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace porttest;
using testsupport::FileExists;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WaitUntil;

namespace {

// Opens a temporary stream in binary mode. The statement's end closes it, so the text is on disk,
// unchanged, before the port opens the same file.
void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Copies the bytes one for one through the range constructor. Embedded 0x00 bytes are kept, and
// the result compares directly with ReadFile's string.
std::string AsText(const Bytes& b) { return std::string(b.begin(), b.end()); }

// The old content is longer than the job, so if opening did not truncate, its leftover tail would
// follow the written bytes and the final comparison would fail.
TEST(FilePort, OpenTruncatesAndTheWrittenBytesAreTheContent) {
  testsupport::EventRecorder events;
  TempDir dir;
  const std::string path = dir / "job.bin";
  WriteFile(path, "an earlier job, longer than this one");

  LyrHandle h = Lyr_Port_OpenFile(path.c_str());
  ASSERT_NE(h, nullptr);
  // The opened event arrives asynchronously, hence the wait. CountNamed must match both this
  // handle and this path, exactly once.
  EXPECT_TRUE(WaitUntil([&] { return CountNamed(events, "opened", h, path) == 1; }));
  auto* c = HandleRef(h).get();
  EXPECT_EQ(c->config.portKind, PortKind_File);
  EXPECT_EQ(c->config.filePath, path);

  const Bytes a = Pattern(5000), b = Pattern(7, 3);
  EXPECT_EQ(Lyr_Port_Write(h, a.data(), int32_t(a.size()), 0), int32_t(a.size()));
  EXPECT_EQ(Lyr_Port_Write(h, b.data(), int32_t(b.size()), 0), int32_t(b.size()));
  // Close must return 1 before the content is checked. The file must then hold a followed by b, in
  // the order they were written.
  EXPECT_EQ(Lyr_Port_Close(h), 1);
  EXPECT_TRUE(WaitUntil([&] { return events.Count("closed", h) == 1; }));
  EXPECT_EQ(ReadFile(path), AsText(a) + AsText(b));
}

TEST(FilePort, AppendOpenWritesAfterWhatTheFileHolds) {
  TempDir dir;
  struct Case {
    const char* what;
    bool (*open)(ZukFileIO&, const std::string&);
  } cases[] = {
      {"narrow path", [](ZukFileIO& io, const std::string& p) { return io.OpenAppend(p.c_str()); }},
      {"wide path",
       [](ZukFileIO& io, const std::string& p) {
         std::u16string wide(p.begin(), p.end());  // the temporary path is ASCII
         return io.OpenAppend(wide.c_str());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case writes its own file, named after the case, so the narrow and wide runs never see
    // each other's output.
    const std::string path = dir / (std::string(c.what) + ".prn");
    WriteFile(path, "head:");
    ZukFileIO io;
    ASSERT_TRUE(c.open(io, path));
    // The 0x00 and 0xFF show the bytes go out raw, not as text that would stop at a NUL.
    const Bytes tail = {'t', 'a', 'i', 'l', 0x00, 0xFF};
    EXPECT_EQ(io.Write(tail.data(), int(tail.size()), 0), int(tail.size()));
    io.Close();
    EXPECT_EQ(ReadFile(path), "head:" + AsText(tail));
  }
  ZukFileIO io;
  const std::string fresh = dir / "fresh.prn";
  ASSERT_TRUE(io.OpenAppend(fresh.c_str()));  // a missing file is created
  io.Close();
  EXPECT_TRUE(FileExists(fresh));
}

TEST(FilePort, FlushPushesBufferedBytesToTheFile) {
  TempDir dir;
  const std::string path = dir / "flushed.bin";
  ZukFileIO io;
  ASSERT_TRUE(io.Open(path.c_str()));
  const Bytes out = Pattern(10);
  ASSERT_EQ(io.Write(out.data(), 10, 0), 10);
  // ReadFile runs while the port is still open, so the content can only match if Flush has pushed
  // the 10 bytes out of any buffer.
  io.Flush();
  EXPECT_EQ(ReadFile(path), AsText(out));
  io.Close();
}

// Bytes that never reached the file are no success, whatever the size
// (a small write would otherwise sit in a stream buffer).
TEST(FilePort, WriteOnAFullDiskReturnsMinusOne) {
  // On Linux, /dev/full accepts the open but fails every write with "no space left", which makes
  // it a full disk on demand.
  if (!FileExists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  // The sizes run from one byte to far beyond a stream buffer, so both a buffered write and a
  // direct write have to report the failure.
  for (size_t size : {size_t(1), size_t(16), size_t(4096), size_t(100000)}) {
    SCOPED_TRACE(size);
    LyrHandle h = Lyr_Port_OpenFile("/dev/full");
    ASSERT_NE(h, nullptr);
    const Bytes out = Pattern(size);
    EXPECT_EQ(Lyr_Port_Write(h, out.data(), int32_t(size), 0), -1);
    // A second write on the same handle must fail too, so the failure is not reported only once.
    EXPECT_EQ(Lyr_Port_Write(h, out.data(), int32_t(size), 0), -1) << "and again";
    EXPECT_EQ(Lyr_Port_Close(h), 1);
  }
}

TEST(FilePort, IsWriteOnly) {
  TempDir dir;
  const std::string path = dir / "w.bin";
  ZukFileIO io;
  ASSERT_TRUE(io.Open(path.c_str()));
  // The file port has no input side: Read and ReadFromBuffer give -1. After Close the port is not
  // opened and a write gives -1.
  EXPECT_TRUE(io.IsInputClosed());
  uint8_t b = 0;
  EXPECT_EQ(io.Read(&b, 1, 0), -1);
  EXPECT_EQ(io.ReadFromBuffer(&b, 1, 0), -1);
  io.Close();
  EXPECT_FALSE(io.IsOpened());
  EXPECT_EQ(io.Write(&b, 1, 0), -1);
}

TEST(FilePort, PathThatCannotBeOpenedFailsWithTheOpenFailedEvent) {
  testsupport::EventRecorder events;
  TempDir dir;
  // The registry count is taken first so the end can show that failed opens leave no handle
  // behind.
  const int before = ZukHandleRegistry::Instance().CountForTest();
  const std::string missingFolder = dir / "no-such-folder/job.bin";
  // The record holds 299 bytes of a path; a longer one is refused, not cut
  // (its open-failed event names as much of it as the record would hold).
  const std::string tooLong = dir / std::string(300, 'p');
  for (const std::string& path : {missingFolder, tooLong}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(Lyr_Port_OpenFile(path.c_str()), nullptr);
    // The expected event name is the path cut to kNameSize - 1 characters, as much as the record
    // holds.
    const std::string named = path.substr(0, ZukIOPortConfiguration::kNameSize - 1);
    EXPECT_TRUE(WaitUntil([&] { return CountNamed(events, "openFailed", nullptr, named) == 1; }));
    // A refused open creates nothing, whether the folder is missing or the name is too long.
    EXPECT_FALSE(FileExists(path));
  }
  EXPECT_EQ(ZukHandleRegistry::Instance().CountForTest(), before);
}

}  // namespace
