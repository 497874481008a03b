// The QR-code page: the remembered text and the command that carries it.
#include "FrameQrcode.h"
#include "PageRig.h"

#include <QLineEdit>

using namespace tooltest;

namespace {

class QrcodePage : public PageTest<FrameQrcode> {
 protected:
  QLineEdit* Text() { return Find<QLineEdit>("lineEditUserDefinedQrcode"); }
  void Send(const QString& text) {
    Text()->setText(text);
    Click("btnSetUserDefinedQrcode");
  }
};

TEST_F(QrcodePage, TheTextGoesOutAsTypedInUtf8) {
  EXPECT_EQ(Text()->text(), "");
  const std::pair<QString, const char*> cases[] = {
      {"", "1F 28 71 00 00"},
      {"ABC", "1F 28 71 03 00 41 42 43"},
      {QString::fromUtf8("\u20ac"), "1F 28 71 03 00 E2 82 AC"},  // one character, 3 bytes
      {" {}x ", "1F 28 71 05 00 20 7B 7D 78 20"},                // untrimmed, unfilled
  };
  for (const auto& [text, bytes] : cases) {
    Send(text);
    EXPECT_EQ(Hex(rig.TakeWrite()), bytes) << text.toStdString();
  }
  EXPECT_TRUE(rig.messages.isEmpty());
}

TEST_F(QrcodePage, ATextTheBufferCannotHoldIsNotSent) {
  Send(QString(4091, 'q'));  // 4096 bytes with the header
  const QByteArray longest = rig.TakeWrite();
  EXPECT_EQ(longest.size(), 4096);
  EXPECT_EQ(Hex(longest.left(5)), "1F 28 71 FB 0F");
  EXPECT_TRUE(rig.messages.isEmpty());

  for (const QString& text :
       {QString(4092, 'q'), QString(70000, 'q'), QString(1364, QChar(0x20ac))}) {  // 4092 bytes
    Send(text);
    EXPECT_TRUE(rig.requests.isEmpty()) << "an empty request would report Write Success";
    ASSERT_EQ(rig.messages.size(), 1);
    EXPECT_EQ(rig.messages[0].parent, page.get());
    EXPECT_EQ(rig.messages[0].icon, QMessageBox::Warning);
    EXPECT_EQ(rig.messages[0].title, "Warning");
    rig.messages.clear();
  }
}

TEST_F(QrcodePage, WhatIsSavedLoadsBackAndReachesThePort) {
  Text()->setText(QString::fromUtf8("shop {} \u00e9"));
  page->saveSettings(rig.Store().get());
  FrameQrcode again;
  again.loadSettings(rig.Store().get());
  EXPECT_EQ(again.findChild<QLineEdit*>("lineEditUserDefinedQrcode")->text(),
            QString::fromUtf8("shop {} \u00e9"));
  again.findChild<QAbstractButton*>("btnSetUserDefinedQrcode")->click();
  EXPECT_EQ(Hex(rig.WrittenToPort()), "1F 28 71 0A 00 73 68 6F 70 20 7B 7D 20 C3 A9");
}

}  // namespace
