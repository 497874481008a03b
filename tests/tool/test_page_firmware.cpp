// The firmware page: choosing the file, and the one command that carries
// it whole.
#include "FrameFirmware.h"
#include "PageRig.h"

#include <QFile>
#include <QLineEdit>

using namespace tooltest;

namespace {

class FirmwarePage : public PageTest<FrameFirmware> {
 protected:
  QLineEdit* Path() { return Find<QLineEdit>("lineEditFirmware"); }
  // A file of n bytes counting up from 0.
  QString MakeFile(const char* name, int n) {
    QByteArray bytes(n, 0);
    for (int i = 0; i < n; ++i) bytes[i] = char(i);
    return rig.WriteFile(name, bytes);
  }
  void Download(const QString& path) {
    Path()->setText(path);
    Click("btnDownloadFirmware");
  }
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
    const QByteArray sent = rig.TakeWrite();
    EXPECT_EQ(sent.size(), size + 6);
    EXPECT_EQ(Hex(sent.left(6)), header);
    EXPECT_TRUE(sent.mid(6) == file.readAll()) << "the file's bytes unchanged";
  }
  EXPECT_TRUE(rig.messages.isEmpty());
}

TEST_F(FirmwarePage, NothingIsSentWithoutAFileToRead) {
  const QString empty = MakeFile("empty.bin", 0);
  QFile big(rig.Path("big.bin"));
  ASSERT_TRUE(big.open(QIODevice::WriteOnly));
  ASSERT_TRUE(big.resize(qint64(3) << 30));  // sparse: nothing is read
  big.close();
  struct Case {
    QString path;
    QMessageBox::Icon icon;
    const char* text;
  } cases[] = {
      {"", QMessageBox::Information, "Please select firmware"},
      {"   ", QMessageBox::Information, "Read firmware file failed"},
      {rig.Path("missing.bin"), QMessageBox::Information,
       "Read firmware file failed"},
      {empty, QMessageBox::Information, "Read firmware file failed"},
      {QString::fromStdString(rig.dir.path()), QMessageBox::Information,
       "Read firmware file failed"},
      // More than one request can carry.
      {big.fileName(), QMessageBox::Warning, "Firmware file too large"},
  };
  rig.otherBoxesExpected = true;
  for (const Case& c : cases) {
    Download(c.path);
    EXPECT_TRUE(rig.requests.isEmpty()) << c.path.toStdString();
    ASSERT_EQ(rig.messages.size(), 1) << c.path.toStdString();
    EXPECT_EQ(rig.messages[0].parent, page.get());
    EXPECT_EQ(rig.messages[0].icon, c.icon);
    EXPECT_EQ(rig.messages[0].title, "Prompt");
    EXPECT_EQ(rig.messages[0].text, c.text);
    rig.messages.clear();
  }
}

TEST_F(FirmwarePage, TheDialogStartsAtThePathAndCancelKeepsIt) {
  rig.openFileAnswer = "/opt/fw/new.bin";
  Path()->setText("/opt/fw/old.bin");
  Click("btnSelectFirmware");
  ASSERT_EQ(rig.dialogs.size(), 1);
  EXPECT_EQ(rig.dialogs[0].parent, page.get());
  EXPECT_EQ(rig.DialogTexts(), QStringList{"Select Firmware | /opt/fw/old.bin | (*.bin)"});
  EXPECT_EQ(Path()->text(), "/opt/fw/new.bin");

  rig.openFileAnswer.clear();  // cancelled
  Click("btnSelectFirmware");
  EXPECT_EQ(Path()->text(), "/opt/fw/new.bin");
  EXPECT_TRUE(rig.requests.isEmpty());
}

TEST_F(FirmwarePage, ThePathIsRememberedAndTheFileReachesThePort) {
  const QString path = MakeFile("printer fw.bin", 300);
  Path()->setText(path);
  page->saveSettings(rig.Store().get());
  FrameFirmware again;
  again.loadSettings(rig.Store().get());
  EXPECT_EQ(again.findChild<QLineEdit*>("lineEditFirmware")->text(), path);
  again.findChild<QAbstractButton*>("btnDownloadFirmware")->click();
  const QByteArray written = rig.WrittenToPort();
  ASSERT_EQ(written.size(), 306);
  EXPECT_EQ(Hex(written.left(8)), "1F 75 00 00 01 2C 00 01");
  EXPECT_EQ(uint8_t(written[305]), 299 % 256);
}

}  // namespace
