// The QR-code page: the remembered text and the command that carries it.
#include "FrameQrcode.h"
#include "PageRequests.h"

#include <QLineEdit>

using namespace tooltest;

namespace {

// Fixture over a FrameQrcode page whose settings come from the shared Store; tests read what each
// click produced through TakeOne, writes and messages, all inherited from PageRequests.
class QrcodePage : public PageRequests {
 protected:
  // Loading in the constructor puts the page in its first-start state before any test step, which
  // the first test checks as an empty text field.
  QrcodePage() { page.loadSettings(&Store()); }
  QLineEdit* Text() { return Find<QLineEdit>(&page, "lineEditUserDefinedQrcode"); }
  // The text is set first and the button clicked after, because only the click produces the
  // request.
  void Send(const QString& text) {
    Text()->setText(text);
    Click(&page, "btnSetUserDefinedQrcode");
  }

  FrameQrcode page;
};

TEST_F(QrcodePage, TheTextGoesOutAsTypedInUtf8) {
  EXPECT_EQ(Text()->text(), "");
  // Each packet is the three-byte prefix, then the text's UTF-8 byte count low byte first, then
  // the bytes: the euro sign is one character but three bytes, so its count is 03 00.
  const std::pair<QString, const char*> cases[] = {
      {"", "1F 28 71 00 00"},
      {"ABC", "1F 28 71 03 00 41 42 43"},
      {QString::fromUtf8("\u20ac"), "1F 28 71 03 00 E2 82 AC"},  // one character, 3 bytes
      {" {}x ", "1F 28 71 05 00 20 7B 7D 78 20"},                // untrimmed, unfilled
  };
  for (const auto& [text, bytes] : cases) {
    Send(text);
    EXPECT_EQ(TakeOne(), bytes) << text.toStdString();
  }
  EXPECT_TRUE(messages.isEmpty());
}

TEST_F(QrcodePage, ATextTheBufferCannotHoldIsNotSent) {
  // 4091 text bytes plus the five-byte header fill exactly 4096; 4091 is 0x0FFB, which gives the
  // FB 0F count after the prefix.
  Send(QString(4091, 'q'));  // 4096 bytes with the header
  ASSERT_EQ(writes.size(), 1);
  EXPECT_EQ(writes[0].size(), 4096);
  EXPECT_EQ(Hex(writes[0].left(5)), "1F 28 71 FB 0F");
  EXPECT_TRUE(messages.isEmpty());
  writes.clear();

  // Every text here passes the limit by at least one byte: 4092 ASCII bytes, 70000 bytes, or 1364
  // three-byte characters, which also make 4092.
  for (const QString& text :
       {QString(4092, 'q'), QString(70000, 'q'), QString(1364, QChar(0x20ac))}) {  // 4092 bytes
    Send(text);
    EXPECT_TRUE(writes.isEmpty()) << "an empty request would report Write Success";
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].parent, &page);
    EXPECT_EQ(messages[0].icon, QMessageBox::Warning);
    EXPECT_EQ(messages[0].title, "Warning");
    messages.clear();
  }
}

TEST_F(QrcodePage, WhatIsSavedLoadsBackAndReachesThePort) {
  Text()->setText(QString::fromUtf8("shop {} \u00e9"));
  page.saveSettings(&Store());
  FrameQrcode again;
  again.loadSettings(&Store());
  EXPECT_EQ(again.findChild<QLineEdit*>("lineEditUserDefinedQrcode")->text(),
            QString::fromUtf8("shop {} \u00e9"));
  again.findChild<QAbstractButton*>("btnSetUserDefinedQrcode")->click();
  EXPECT_EQ(Hex(WrittenToPort()), "1F 28 71 0A 00 73 68 6F 70 20 7B 7D 20 C3 A9");
}

}  // namespace
