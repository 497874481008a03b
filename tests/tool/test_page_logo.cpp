// The logo page: its list of image files, the download of their column
// bitmaps (checked dot by dot against the images as Qt reads them) and the
// print of every stored logo.
#include "FrameLogo.h"
#include "PageRequests.h"

#include <QFile>
#include <QImage>
#include <QListWidget>

#include <random>

using namespace tooltest;

namespace {

// One image of the download command. A logo covers 8·x columns by 8·y rows, and columns holds
// 8·x·y bytes, one column after another.
struct Logo {
  int x = 0; // units of 8 dots
  // Bytes per column, each byte eight rows.
  int y = 0;
  // Column-major bitmap: column c's bytes start at c·y, with the top row in bit 0x80.
  QByteArray columns;
};

// The images of an FS q command; fails the test unless the lengths add up.
std::vector<Logo> ParseDownload(const QByteArray &command) {
  // The layout parsed is 1C 71 and an image count n, then for each image x and y as little-endian
  // 16-bit words followed by 8·x·y bitmap bytes.
  std::vector<Logo> logos;
  EXPECT_GE(command.size(), 3);
  // A short command returns what was parsed so far, so the failure is reported without reading
  // past the end.
  if (command.size() < 3)
    return logos;
  EXPECT_EQ(Hex(command.left(2)), "1C 71");
  const int n = uint8_t(command[2]);
  int at = 3;
  for (int i = 0; i < n; ++i) {
    EXPECT_LE(at + 4, command.size());
    if (at + 4 > command.size())
      return logos;
    Logo logo;
    logo.x = uint8_t(command[at]) | uint8_t(command[at + 1]) << 8;
    logo.y = uint8_t(command[at + 2]) | uint8_t(command[at + 3]) << 8;
    at += 4;
    const int bytes = 8 * logo.x * logo.y;
    // mid() shortens an image that runs past the end instead of reading beyond it; the next bounds
    // check then stops the loop.
    EXPECT_LE(at + bytes, command.size());
    logo.columns = command.mid(at, bytes);
    at += bytes;
    logos.push_back(logo);
  }
  EXPECT_EQ(at, command.size()) << "bytes after the last image";
  return logos;
}

// Every dot against the image: a dark pixel is a dot, the rows below the
// image are empty, the columns right of the last whole 8 are dropped.
void ExpectLogoShowsImage(const Logo &logo, const QString &path) {
  // Expected sizes: a 10 × 12 image gives x = 10/8 = 1, dropping columns 8-9, and y = (12+7)/8 =
  // 2, so rows 12-15 must be empty.
  QImage image(path);
  ASSERT_FALSE(image.isNull()) << path.toStdString();
  EXPECT_EQ(logo.x, image.width() / 8);
  EXPECT_EQ(logo.y, (image.height() + 7) / 8);
  for (int col = 0; col < 8 * logo.x; ++col)
    for (int row = 0; row < 8 * logo.y; ++row) {
      // Row r of column col is bit 0x80 >> (r % 8) of byte col·y + r/8; e.g. row 10 of column 3
      // with y = 2 is bit 0x20 of byte 7.
      const bool dot =
          uint8_t(logo.columns[col * logo.y + row / 8]) & (0x80 >> (row % 8));
      // A grey level below 128 counts as dark. The images checked here are only black and white,
      // so no pixel sits near this threshold.
      const bool dark =
          row < image.height() && qGray(image.pixel(col, row)) < 128;
      ASSERT_EQ(dot, dark) << path.toStdString() << " column " << col << " row "
                           << row;
    }
}

// One path repeated, for the cases that test the count limit.
QStringList Repeat(const QString &path, int times) {
  QStringList rows;
  for (int i = 0; i < times; ++i)
    rows << path;
  return rows;
}

class LogoPage : public PageRequests {
protected:
  // Loads from the test store, so the list starts as that store leaves it.
  LogoPage() { page.loadSettings(&Store()); }
  QListWidget *List() { return Find<QListWidget>(&page, "listWidgetLogo"); }
  QStringList Rows() {
    QStringList rows;
    for (int i = 0; i < List()->count(); ++i)
      rows << List()->item(i)->text();
    return rows;
  }
  // Black and white dots at random (the same each run), or one block
  // pattern for formats that blur single dots.
  QString MakeImage(const char *name, int width, int height,
                    bool blocks = false) {
    // Seeding with width·1000 + height makes each size draw the same pixels every run, with about
    // one pixel in three dark. The block pattern is an 8 × 8 checkerboard aligned with the bitmap
    // bytes, for lossy JPEG.
    QImage image(width, height, QImage::Format_RGB32);
    std::mt19937 random(width * 1000 + height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const bool dark =
            blocks ? ((x / 8 + y / 8) % 2 == 0) : (random() % 3 == 0);
        image.setPixel(x, y, dark ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
      }
    return Save(image, name);
  }
  // Saves at quality 100 under the test directory. A failed save is reported, but the path is
  // still returned.
  QString Save(const QImage &image, const char *name) {
    const QString path = QString::fromStdString(dir / name);
    EXPECT_TRUE(image.save(path, nullptr, 100)) << name;
    return path;
  }
  // Replaces the list, clicks Download, expects exactly one write and parses it, then clears the
  // writes so a later call starts empty.
  std::vector<Logo> Download(const QStringList &rows) {
    List()->clear();
    List()->addItems(rows);
    Click(&page, "btnDownloadLogo");
    EXPECT_EQ(writes.size(), 1);
    std::vector<Logo> logos =
        writes.isEmpty() ? std::vector<Logo>() : ParseDownload(writes[0]);
    writes.clear();
    return logos;
  }

  FrameLogo page;
};

// An empty list still sends the command, with count 0. The 10 × 12 image then keeps eight columns
// of two bytes. The low nibble of each column's second byte holds rows 12-15, below the image, so
// it must be zero.
TEST_F(LogoPage, ATenByTwelveImageKeepsEightColumnsOfTwoBytes) {
  const QString path = MakeImage("ten.png", 10, 12);
  Click(&page, "btnDownloadLogo"); // the empty list first
  EXPECT_EQ(TakeOne(), "1C 71 00");

  std::vector<Logo> logos = Download({path});
  ASSERT_EQ(logos.size(), 1u);
  EXPECT_EQ(logos[0].x, 1);
  EXPECT_EQ(logos[0].y, 2);
  EXPECT_EQ(logos[0].columns.size(), 16);
  for (int col = 0; col < 8; ++col)
    EXPECT_EQ(logos[0].columns[col * 2 + 1] & 0x0F, 0) << col;
  ExpectLogoShowsImage(logos[0], path);
  EXPECT_TRUE(messages.isEmpty());
}

// The tall 8 × 300 image gives one column group with (300 + 7) / 8 = 38 bytes per column.
TEST_F(LogoPage, EachFormatDownloadsTheDotsOfItsImage) {
  const QStringList paths = {
      MakeImage("dots.png", 37, 21), MakeImage("dots.bmp", 64, 9),
      MakeImage("blocks.jpg", 48, 32, true), MakeImage("tall.png", 8, 300)};
  std::vector<Logo> logos = Download(paths);
  ASSERT_EQ(logos.size(), size_t(paths.size()));
  for (size_t i = 0; i < logos.size(); ++i)
    ExpectLogoShowsImage(logos[i], paths[int(i)]);
}

// Existing files that give no dots still count as images. Grey 16 × 8 gives x 2, y 1 and sixteen
// zero bytes; 5 × 20 gives x 0, y 3 and no bytes; an undecodable file gives x 0, y 0. Only a
// missing file is dropped from the count, so three rows can give count 02.
TEST_F(LogoPage, ImagesThatGiveNoDots) {
  QImage grey(16, 8, QImage::Format_RGB32);
  grey.fill(qRgb(90, 90, 90));
  const QString missing = QString::fromStdString(dir / "missing.png");
  const QString narrow = MakeImage("narrow.bmp", 5, 20);
  QImage tall(8, 65536, QImage::Format_Mono);
  tall.fill(1);
  tall.setPixel(0, 0, 0);
  struct Case {
    const char *what;
    QStringList rows;
    const char *command;
  } cases[] = {
      {"one grey level: nothing lies below the mean",
       {Save(grey, "grey.png")},
       "1C 71 01 02 00 01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
      {"narrower than 8 dots: no columns", {narrow}, "1C 71 01 00 00 03 00"},
      {"a file that does not open is left out", {missing}, "1C 71 00"},
      // The decoder takes no side over 65535 dots, so no image reaches the
      // 16-bit size fields' limits.
      {"a side the decoder refuses: an empty image",
       {Save(tall, "over.png")},
       "1C 71 01 00 00 00 00"},
      {"not an image: an empty image",
       {WriteFile("notes.png", "not an image"), missing,
        WriteFile("empty.bmp", "")},
       "1C 71 02 00 00 00 00 00 00 00 00"},
  };
  for (const Case &c : cases) {
    List()->clear();
    List()->addItems(c.rows);
    Click(&page, "btnDownloadLogo");
    EXPECT_EQ(TakeOne(), c.command) << c.what;
  }
  EXPECT_TRUE(messages.isEmpty());
}

TEST_F(LogoPage, TheSamePathTwiceIsTwoLogos) {
  const QString path = MakeImage("twice.bmp", 16, 16);
  std::vector<Logo> logos = Download({path, path});
  ASSERT_EQ(logos.size(), 2u);
  EXPECT_EQ(logos[0].columns, logos[1].columns);
  ExpectLogoShowsImage(logos[1], path);
}

TEST_F(LogoPage, ADownloadThatCannotBeSentWholeIsNotSent) {
  const QString small = MakeImage("small.bmp", 8, 8);
  // 255 logos are numbered by the count byte; 256 are not.
  std::vector<Logo> logos = Download(Repeat(small, 255));
  EXPECT_EQ(logos.size(), 255u);

  // 8192 × 1032 gives x = 1024 and y = 129, so 8 · 1024 · 129 = 1056768 bytes.
  QImage wide(8192, 1032,
              QImage::Format_Mono); // 1056768 bitmap bytes: over 1 MiB
  wide.fill(1);
  wide.setPixel(3, 3, 0);
  const std::pair<const char *, QStringList> cases[] = {
      {"256 logos", Repeat(small, 256)},
      {"over the 1 MiB buffer", {Save(wide, "wide.png")}},
  };
  // Either case must send nothing and show one warning with no parent instead.
  for (const auto &[what, rows] : cases) {
    List()->clear();
    List()->addItems(rows);
    Click(&page, "btnDownloadLogo");
    EXPECT_TRUE(writes.isEmpty())
        << what << ": an empty request would report Write Success";
    ASSERT_EQ(messages.size(), 1) << what;
    EXPECT_EQ(messages[0].parent, nullptr);
    EXPECT_EQ(messages[0].icon, QMessageBox::Warning);
    EXPECT_EQ(messages[0].title, "Warning");
    EXPECT_EQ(messages[0].text, "Write failed");
    messages.clear();
    writes.clear();
  }
}

// Print sends 1C 70 n 00 for n = 1 to 255, which is 1020 bytes, then 1B 64 03: 1023 bytes in one
// write.
TEST_F(LogoPage, PrintAsksForEveryStoredNumber) {
  Click(&page, "btnPrintLogo");
  ASSERT_EQ(writes.size(), 1);
  const QByteArray sent = writes[0];
  ASSERT_EQ(sent.size(), 1023);
  for (int n = 1; n <= 255; ++n) {
    const QByteArray print = sent.mid((n - 1) * 4, 4);
    EXPECT_EQ(Hex(print), Hex(QByteArray("\x1C\x70", 2) + char(n) + '\0')) << n;
  }
  EXPECT_EQ(Hex(sent.right(3)), "1B 64 03");
  EXPECT_TRUE(messages.isEmpty());
}

// The file dialog is faked and records its arguments. Add appends the returned paths in order even
// when they repeat, and an empty answer, as on cancel, adds nothing. Del removes the current row,
// or the first row when none is current, and does nothing on an empty list.
TEST_F(LogoPage, AddAppendsTheChosenFilesAndDelRemovesOne) {
  QList<DialogCall> calls;
  QStringList answer = {"/img/b.png", "/img/a.bmp"};
  ModalDialogs::setOpenFileNames([&](QWidget *parent, const QString &caption,
                                     const QString &dir,
                                     const QString &filter) {
    calls << DialogCall{parent, caption, dir, filter};
    return answer;
  });
  Click(&page, "btnAddLogo");
  Click(&page, "btnAddLogo"); // the same files again: allowed
  answer.clear();             // cancelled
  Click(&page, "btnAddLogo");
  ASSERT_EQ(calls.size(), 3);
  EXPECT_EQ(calls[0].parent, nullptr);
  EXPECT_EQ(calls[0].caption, "Add Logo");
  EXPECT_EQ(calls[0].dir, "");
  EXPECT_EQ(calls[0].filter, "Image Files(*.bmp *.png *.jpg)");
  EXPECT_EQ(Rows(), (QStringList{"/img/b.png", "/img/a.bmp", "/img/b.png",
                                 "/img/a.bmp"}));

  List()->setCurrentRow(2);
  Click(&page, "btnDelLogo");
  EXPECT_EQ(Rows(), (QStringList{"/img/b.png", "/img/a.bmp", "/img/a.bmp"}));
  List()->setCurrentRow(-1);
  Click(&page, "btnDelLogo"); // no current row: the first goes
  EXPECT_EQ(Rows(), (QStringList{"/img/a.bmp", "/img/a.bmp"}));
  List()->clear();
  Click(&page, "btnDelLogo");
  EXPECT_TRUE(Rows().isEmpty());
  EXPECT_TRUE(writes.isEmpty());
}

// Saving writes the count and 0-based LogoFileN keys under LOGO but leaves keys past the count, so
// after the first of three rows is deleted, LogoFile2 still holds /img/3.png. Loading reads only
// as many keys as the count and skips empty paths: count 3 with LogoFile1 emptied gives LogoFile0
// and the stale LogoFile2.
TEST_F(LogoPage, TheListIsRememberedWithoutItsStaleRows) {
  List()->addItems({"/img/1.png", "/img/2.png", "/img/3.png"});
  page.saveSettings(&Store());
  List()->setCurrentRow(-1);
  Click(&page, "btnDelLogo");
  page.saveSettings(&Store());
  const QByteArray text = StoreFileText();
  EXPECT_TRUE(text.contains("[LOGO]")) << text.constData();
  EXPECT_TRUE(text.contains("LogoFileCount=2")) << text.constData();
  EXPECT_TRUE(text.contains("LogoFile2=/img/3.png")) << "stale keys stay";

  FrameLogo again;
  Store().setValue("LOGO/LogoFileCount", 3);
  Store().setValue("LOGO/LogoFile1", ""); // an empty path is not a row
  again.loadSettings(&Store());
  QStringList rows;
  auto *list = again.findChild<QListWidget *>("listWidgetLogo");
  for (int i = 0; i < list->count(); ++i)
    rows << list->item(i)->text();
  EXPECT_EQ(rows, (QStringList{"/img/2.png", "/img/3.png"}));

  Store().setValue("LOGO/LogoFileCount", 1);
  again.loadSettings(&Store());
  EXPECT_EQ(list->count(), 1) << "loading clears the list first";
}

// Download, then print, through the port. The 16 × 8 image (x 2, y 1) takes 3 header bytes, 4 size
// bytes and 16 bitmap bytes; then comes the 1023-byte print, whose first command asks for logo 1.
TEST_F(LogoPage, DownloadAndPrintReachThePort) {
  const QString path = MakeImage("port.bmp", 16, 8);
  List()->addItem(path);
  Click(&page, "btnDownloadLogo");
  Click(&page, "btnPrintLogo");
  const QByteArray written = WrittenToPort();
  ASSERT_EQ(written.size(), 3 + 4 + 16 + 1023);
  std::vector<Logo> logos = ParseDownload(written.left(23));
  ASSERT_EQ(logos.size(), 1u);
  ExpectLogoShowsImage(logos[0], path);
  EXPECT_EQ(Hex(written.mid(23, 4)), "1C 70 01 00");
}

} // namespace
