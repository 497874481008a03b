// Font directory requests: the printer file-system commands as the printer
// receives them, and how its answers turn into lists, free space and texts.
#include "PrinterFileSystem.h"
#include "ToolTestSupport.h"

#include <QtTest/QtTest>
#include <gtest/gtest.h>

using namespace porttest;
using namespace tooltest;

namespace {

// Checks how the tool talks to a printer's font directory: raw commands built byte for byte,
// answers split into lines, and whole exchanges run against a local TCP listener that plays the
// printer. Each exchange starts when the test emits a controller signal. The test then accepts the
// connection, reads the exact query bytes, writes a zero-terminated answer and checks what the
// worker log recorded. The file list is followed by a free-space query only when a list answer
// arrives. A font download queries free space both before and after it writes.
Bytes B(const std::string& s) { return Bytes(s.begin(), s.end()); }

// 1F 28 10, function, length 15, XOR of "customer_fonts:" (01), the name.
Bytes DirectoryQuery(uint8_t function) {
  // Seven header bytes; the 15 name bytes pushed below make every directory query 22 bytes long,
  // the count the exchanges read from the socket.
  Bytes b{0x1F, 0x28, 0x10, function, 0x0F, 0x00, 0x01};
  for (char c : std::string("customer_fonts:")) b.push_back(uint8_t(c));
  return b;
}

TEST(PrinterFileSystem, NameCommandLayout) {
  const QByteArray fonts = printerfs::NameCommand(0x0E, "customer_fonts:");
  EXPECT_EQ(fonts, ToQ(DirectoryQuery(0x0E)));
  // 7 header bytes plus the 15-byte name give 22; below, an empty name leaves only the header,
  // with a zero length and a zero XOR byte.
  EXPECT_EQ(fonts.size(), 22);
  EXPECT_EQ(printerfs::NameCommand(0x0C, ""), QByteArray("\x1F\x28\x10\x0C\x00\x00\x00", 7));
}

// Taken together the cases pin the rules down: the answer's last byte is dropped as its terminator
// even when it is not a zero, empty lines vanish, blanks inside a line stay, and a CR stays on
// every line but the final one.
TEST(PrinterFileSystem, AnswerLines) {
  struct Case {
    const char* what;
    std::string answer;  // as read, terminator included
    QStringList lines;
  } cases[] = {
      {"empty directory", std::string("\0", 1), {}},
      {"CR LF lines keep their CR but the last",
       std::string("a.ttf 10\r\nb.ttf 20\r\n\0", 21), {"a.ttf 10\r", "b.ttf 20"}},
      {"blank lines dropped, inner parts untrimmed", std::string("\n x \n\n y\0", 9), {"x ", " y"}},
      {"an answer cut before its zero loses its last byte", "fontA\nfontB", {"fontA", "font"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The length passed includes the terminator, as a raw read returns it.
    EXPECT_EQ(printerfs::AnswerLines(reinterpret_cast<const uint8_t*>(c.answer.data()),
                                     int(c.answer.size())),
              c.lines);
  }
}

// log is declared after controller so it is built from a worker that already exists; printer
// listens on a local port, and record() points the tool at it.
class FontRequests : public ::testing::Test {
 protected:
  WorkController controller;
  WorkerLog log{controller.worker()};
  TcpListener printer;
  ZukIOPortConfiguration record() { return TcpRecord("127.0.0.1", printer.Port()); }
};

TEST_F(FontRequests, FileListThenFreeSpace) {
  emit controller.doReadPrinterFontFileList(record());
  Fd peer = printer.Accept();
  // The list query (function 08) must come first; the free-space query (0E) is sent only after the
  // list answer has been read.
  ASSERT_EQ(ReadBytes(peer.get(), 22), DirectoryQuery(0x08));
  ASSERT_TRUE(WriteBytes(peer.get(), B(std::string("A.ttf 1024\nB.ttf 2048\n\0", 23))));
  ASSERT_EQ(ReadBytes(peer.get(), 22), DirectoryQuery(0x0E));
  // A 0x prefix makes the text hexadecimal, so 0x400 becomes 1024.
  ASSERT_TRUE(WriteBytes(peer.get(), B(std::string("0x400\0", 6))));
  ASSERT_TRUE(log.WaitFor("Read printer font dir free space success"));
  EXPECT_EQ(log.fontFiles, (QList<QStringList>{{"A.ttf 1024", "B.ttf 2048"}}));
  EXPECT_EQ(log.freeSpace, QList<qint64>{1024});
  EXPECT_EQ(log.messages, (QStringList{"Opening...127.0.0.1", "Open Success...127.0.0.1",
                                       "Reading printer font file list...",
                                       "Read printer font file list success",
                                       "Reading printer font dir free space...",
                                       "Read printer font dir free space success"}));
}

TEST_F(FontRequests, FreeSpaceTextsParseWithTheirPrefixBase) {
  struct Case {
    const char* answer;
    qint64 freeSpace;  // -1: reported as a failure
  } cases[] = {{"0x400", 1024}, {"0100", 64}, {"12abc", 12},
               {"none", 0},     {"-5", -1},   {"99999999999999999999", INT64_MAX}};
  // Each pass runs a whole new exchange on a fresh connection, so the log is cleared first and
  // only this pass's last message counts.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    log.messages.clear();
    log.freeSpace.clear();
    emit controller.doReadPrinterFontFileList(record());
    Fd peer = printer.Accept();
    ReadBytes(peer.get(), 22);
    // A one-entry file list, enough for the tool to go on and ask for free space.
    WriteBytes(peer.get(), Bytes{'f', '\n', 0});
    ReadBytes(peer.get(), 22);
    Bytes answer = B(c.answer);
    answer.push_back(0);
    WriteBytes(peer.get(), answer);
    // The tool closes the connection once it has read the free-space answer; Reset then drops the
    // test's end and Drain lets the queued log messages arrive.
    EXPECT_TRUE(ReadsEndOfStream(peer.get()));
    peer.Reset();
    Drain(controller, log);
    // From the table: 0100 is read as octal 64, 12abc stops at the first non-digit and gives 12,
    // none gives 0, and a number past 64 bits is clamped to INT64_MAX; only the negative answer is
    // reported as a failure.
    if (c.freeSpace >= 0) {
      EXPECT_EQ(log.freeSpace, QList<qint64>{c.freeSpace});
      EXPECT_EQ(log.messages.last(), "Read printer font dir free space success");
    } else {
      EXPECT_TRUE(log.freeSpace.isEmpty());
      EXPECT_EQ(log.messages.last(), "Read printer font dir free space failed");
    }
  }
}

TEST_F(FontRequests, NoListAnswerMeansNoFreeSpaceQuery) {
  emit controller.doReadPrinterFontFileList(record());
  Fd peer = printer.Accept();
  ASSERT_EQ(ReadBytes(peer.get(), 22), DirectoryQuery(0x08));
  peer.Reset();  // the printer hangs up without answering
  // A hang-up before any list answer ends the request with the failure message, and no free-space
  // query follows.
  ASSERT_TRUE(log.WaitFor("Read printer font file list failed"));
  Drain(controller, log);
  EXPECT_TRUE(log.fontFiles.isEmpty());
  EXPECT_FALSE(log.messages.contains("Reading printer font dir free space..."));
}

// The download goes ahead only when free space minus the command size is at least 1048576: 1049576
// - 1000 leaves exactly 1048576 and is written, while 1049575 - 1000 leaves 1048575 and is
// refused.
TEST_F(FontRequests, DownloadNeedsOneMegabyteLeftAfterIt) {
  const QByteArray command(1000, 'F');
  struct Case {
    const char* what;
    int64_t freeSpace;
    bool written;
  } cases[] = {{"exactly 1 MiB left", 1048576 + 1000, true},
               {"one byte short", 1048576 + 999, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log.messages.clear();
    log.alerts.clear();
    log.freeSpace.clear();
    emit controller.doWritePrinterFontFileData(record(), command);
    Fd peer = printer.Accept();
    // Before any data is written the tool asks for free space.
    ASSERT_EQ(ReadBytes(peer.get(), 22), DirectoryQuery(0x0E));
    Bytes answer = B(std::to_string(c.freeSpace));
    answer.push_back(0);
    WriteBytes(peer.get(), answer);
    if (c.written) {
      EXPECT_EQ(ToQ(ReadBytes(peer.get(), 1000)), command);
      // After the data, free space is read again, so the log ends up holding both values.
      ASSERT_EQ(ReadBytes(peer.get(), 22), DirectoryQuery(0x0E));
      WriteBytes(peer.get(), Bytes{'7', 0});
      // Each of the two free-space reads logs a success, so the wait is for the second one.
      ASSERT_TRUE(log.WaitFor("Read printer font dir free space success", 2));
      EXPECT_EQ(log.freeSpace, (QList<qint64>{c.freeSpace, 7}));
      EXPECT_TRUE(log.alerts.isEmpty());
    } else {
      EXPECT_TRUE(ReadsEndOfStream(peer.get()));  // nothing written, port closed
      Drain(controller, log);
      EXPECT_EQ(log.alerts,
                QStringList{"Download cancelled, less than 1M free space if download."});
      EXPECT_FALSE(log.messages.contains("Writting..."));
    }
  }
}

TEST_F(FontRequests, FamiliesComeOnePerLine) {
  emit controller.doReadPrinterFontFamilies(record());
  Fd peer = printer.Accept();
  // The families query is the bare seven-byte header, with no directory name after it.
  ASSERT_EQ(ReadBytes(peer.get(), 7), (Bytes{0x1F, 0x28, 0x10, 0x10, 0x01, 0x00, 0x00}));
  ASSERT_TRUE(WriteBytes(peer.get(), B(std::string("Sans\nSerif Bold\n\0", 17))));
  ASSERT_TRUE(log.WaitFor("Read printer font file list success"));
  EXPECT_EQ(log.fontFamilies, (QList<QStringList>{{"Sans", "Serif Bold"}}));
  // mid(2) skips the two port-opening messages; families are reported with the same texts as the
  // file list.
  EXPECT_EQ(log.messages.mid(2), (QStringList{"Reading printer font file list...",
                                              "Read printer font file list success"}));
}

}  // namespace
