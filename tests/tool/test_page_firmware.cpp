// The firmware page: choosing the file, and the one command that carries
// it whole.
#include "FrameFirmware.h"
#include "PageRequests.h"

#include <QFile>
#include <QLineEdit>

using namespace tooltest;

namespace {

// The fixture wraps a fresh FrameFirmware whose path field starts from the empty store.
class FirmwarePage : public PageRequests {
 protected:
  FirmwarePage() { page.loadSettings(&Store()); }
  QLineEdit* Path() { return Find<QLineEdit>(&page, "lineEditFirmware"); }
  // A file of n bytes counting up from 0.
  QString MakeFile(const char* name, int n) {
    // Byte i is i truncated to a char, so the pattern repeats every 256 bytes.
    QByteArray bytes(n, 0);
    for (int i = 0; i < n; ++i) bytes[i] = char(i);
    return WriteFile(name, bytes);
  }
  // The download reads whatever path the field holds at the moment of the click.
  void Download(const QString& path) {
    Path()->setText(path);
    Click(&page, "btnDownloadFirmware");
  }

  FrameFirmware page;
};

TEST_F(FirmwarePage, TheFileGoesOutWithItsLengthHighByteFirst) {
  EXPECT_EQ(Path()->text(), "");
  const std::pair<int, const char*> cases[] = {
      {300, "1F 75 00 00 01 2C"}, {65536, "1F 75 00 01 00 00"}, {1, "1F 75 00 00 00 01"}};
  for (const auto& [size, header] : cases) {
    const QString path = MakeFile("fw.bin", size);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    Download(path);
    ASSERT_EQ(writes.size(), 1);
    // The whole file goes out in one write: a six-byte header, then the file unchanged. The header
    // is 1F 75 and the size as four bytes, high byte first: 300 = 0x0000012C and 65536 =
    // 0x00010000.
    EXPECT_EQ(writes[0].size(), size + 6);
    EXPECT_EQ(Hex(writes[0].left(6)), header);
    EXPECT_TRUE(writes[0].mid(6) == file.readAll()) << "the file's bytes unchanged";
    // Cleared so that the next size again expects exactly one write.
    writes.clear();
  }
  EXPECT_TRUE(messages.isEmpty());
}

TEST_F(FirmwarePage, NothingIsSentWithoutAFileToRead) {
  const QString empty = MakeFile("empty.bin", 0);
  QFile big(QString::fromStdString(dir / "big.bin"));
  ASSERT_TRUE(big.open(QIODevice::WriteOnly));
  // 3 << 30 is 3 GiB, so the size check has to refuse the file before anything is read.
  ASSERT_TRUE(big.resize(qint64(3) << 30));  // sparse: nothing is read
  big.close();
  struct Case {
    QString path;
    QMessageBox::Icon icon;
    const char* text;
  } cases[] = {
      {"", QMessageBox::Information, "Please select firmware"},
      {"   ", QMessageBox::Information, "Read firmware file failed"},
      {QString::fromStdString(dir / "missing.bin"), QMessageBox::Information,
       "Read firmware file failed"},
      {empty, QMessageBox::Information, "Read firmware file failed"},
      {QString::fromStdString(dir.path()), QMessageBox::Information, "Read firmware file failed"},
      // More than one request can carry.
      {big.fileName(), QMessageBox::Warning, "Firmware file too large"},
  };
  // Each path must give no write and exactly one message box, parented to the page and titled
  // Prompt. Only an empty field asks for a selection; a path of spaces is not treated as empty.
  for (const Case& c : cases) {
    Download(c.path);
    EXPECT_TRUE(writes.isEmpty()) << c.path.toStdString();
    ASSERT_EQ(messages.size(), 1) << c.path.toStdString();
    EXPECT_EQ(messages[0].parent, &page);
    EXPECT_EQ(messages[0].icon, c.icon);
    EXPECT_EQ(messages[0].title, "Prompt");
    EXPECT_EQ(messages[0].text, c.text);
    messages.clear();
  }
}

TEST_F(FirmwarePage, TheDialogStartsAtThePathAndCancelKeepsIt) {
  QList<DialogCall> calls;
  QString answer = "/opt/fw/new.bin";
  // The hook records each call and returns answer in place of a dialog.
  ModalDialogs::setOpenFileName(
      [&](QWidget* parent, const QString& caption, const QString& dir, const QString& filter) {
        calls << DialogCall{parent, caption, dir, filter};
        return answer;
      });
  Path()->setText("/opt/fw/old.bin");
  Click(&page, "btnSelectFirmware");
  ASSERT_EQ(calls.size(), 1);
  EXPECT_EQ(calls[0].parent, &page);
  EXPECT_EQ(calls[0].caption, "Select Firmware");
  // The dialog starts at the field's current path, the full file name rather than its folder.
  EXPECT_EQ(calls[0].dir, "/opt/fw/old.bin");
  EXPECT_EQ(calls[0].filter, "(*.bin)");
  EXPECT_EQ(Path()->text(), "/opt/fw/new.bin");

  answer.clear();  // cancelled
  Click(&page, "btnSelectFirmware");
  // An empty answer leaves the field as it was and sends nothing.
  EXPECT_EQ(Path()->text(), "/opt/fw/new.bin");
  EXPECT_TRUE(writes.isEmpty());
}

TEST_F(FirmwarePage, ThePathIsRememberedAndTheFileReachesThePort) {
  const QString path = MakeFile("printer fw.bin", 300);
  Path()->setText(path);
  page.saveSettings(&Store());
  FrameFirmware again;
  again.loadSettings(&Store());
  EXPECT_EQ(again.findChild<QLineEdit*>("lineEditFirmware")->text(), path);
  again.findChild<QAbstractButton*>("btnDownloadFirmware")->click();
  const QByteArray written = WrittenToPort();
  // 300 file bytes plus the six-byte header.
  ASSERT_EQ(written.size(), 306);
  EXPECT_EQ(Hex(written.left(8)), "1F 75 00 00 01 2C 00 01");
  // The last file byte is 299 truncated to a byte: 299 − 256 = 43.
  EXPECT_EQ(uint8_t(written[305]), 299 % 256);
}

}  // namespace
