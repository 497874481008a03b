// Label mode through a memory-buffer port: the exact bytes of every
// Lyr_Label_ export, and calls that must fail without writing anything.
#include "CommandTestUtil.h"
#include "RasterTestUtil.h"
#include "ShortWritePort.h"
#include "TestSupport.h"
#include "ZukHandleRegistry.h"
#include "ZukPortContext.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

using namespace commandtest;

namespace {

// The hex goes through Hex for the comparison. An empty hex only makes sense with
// ExpectShortWritesFail, where it accepts any bytes.
struct Row {
  const char* what;
  std::function<int32_t(LyrHandle)> call;
  const char* hex;  // from the label command table and its worked examples
};

// Calls that must return 0 and leave the port empty.
struct FailingCall {
  const char* what;
  std::function<int32_t()> call;
};

// Each call is traced by its name. Take after each call checks that nothing reached the port and
// also clears it for the next call.
void ExpectNothingWritten(MemoryPort& port, const std::vector<FailingCall>& calls) {
  for (const FailingCall& c : calls) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.call(), 0);
    EXPECT_TRUE(port.Take().empty());
  }
}

// All rows share one port. Take after each row isolates that row's bytes, so a row that writes too
// much fails only itself.
void ExpectRows(const std::vector<Row>& rows) {
  MemoryPort port;
  ASSERT_NE(port.get(), nullptr);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(r.call(port.get()), 1);
    EXPECT_EQ(ToHex(port.Take()), ToHex(Hex(r.hex)));
  }
}

// The zero in the middle checks that the byte-length forms pass it through and still end with
// their own terminating zero.
const uint8_t kWithZero[] = {'A', 0x00, 'B'};

std::vector<Row> FixedAndDrawingRows() {
  // Words go out little-endian and keep only their low 16 bits: y = -2 becomes FE FF, style
  // 0x10002 becomes 02 00, and page begin's 0x107 becomes the single byte 07. In the box rows the
  // far corner is start plus size, so 65000 + 1000 = 66000 goes out as D0 01.
  return {
      {"label mode on", [](LyrHandle h) { return Lyr_Label_EnableLabelMode(h); },
       "1F 28 4C 01 00 31"},
      {"label mode off", [](LyrHandle h) { return Lyr_Label_DisableLabelMode(h); },
       "1F 28 4C 01 00 00"},
      {"page begin, negative y as two's complement",
       [](LyrHandle h) { return Lyr_Label_PageBegin(h, 10, -2, 576, 400, 0x107); },
       "1A 5B 01 0A 00 FE FF 40 02 90 01 07"},
      {"page print 2", [](LyrHandle h) { return Lyr_Label_PagePrint(h, 2); }, "1A 4F 01 02"},
      {"feed label", [](LyrHandle h) { return Lyr_Label_FeedLabel(h); }, "1A 0C 30"},
      {"to tear position", [](LyrHandle h) { return Lyr_Label_FeedPaperToTearPosition(h); },
       "1A 0C 00"},
      {"back to print position", [](LyrHandle h) { return Lyr_Label_BackPaperToPrintPosition(h); },
       "1A 0C FF"},
      {"calibrate", [](LyrHandle h) { return Lyr_Label_CalibrateLabel(h); }, "1F 63"},
      {"text", [](LyrHandle h) { return Lyr_Label_DrawText(h, 20, 30, 1, 0x10002, "AB"); },
       "1A 54 01 14 00 1E 00 01 00 02 00 41 42 00"},
      {"empty text", [](LyrHandle h) { return Lyr_Label_DrawText(h, 1, 2, 3, 4, ""); },
       "1A 54 01 01 00 02 00 03 00 04 00 00"},
      {"text bytes with a zero",
       [](LyrHandle h) { return Lyr_Label_DrawTextInBytes(h, 1, 2, 3, 4, kWithZero, 3); },
       "1A 54 01 01 00 02 00 03 00 04 00 41 00 42 00"},
      {"no text bytes", [](LyrHandle h) { return Lyr_Label_DrawTextInBytes(h, 1, 2, 3, 4, nullptr, 0); },
       "1A 54 01 01 00 02 00 03 00 04 00 00"},
      {"barcode alone",
       [](LyrHandle h) { return Lyr_Label_DrawBarcode_NoSetPosition(h, 5, 6, 1, 2, 3, 0x104, "123"); },
       "1A 30 00 05 00 06 00 01 02 03 04 31 32 33 00"},
      {"barcode after its text position",
       [](LyrHandle h) { return Lyr_Label_DrawBarcode(h, 5, 6, 1, 2, 7, 3, 4, "123"); },
       "1D 48 02 1A 30 00 05 00 06 00 01 07 03 04 31 32 33 00"},
      {"QR code keeps q1 q2 in order",
       [](LyrHandle h) { return Lyr_Label_DrawQRCode(h, 7, 8, 1, 2, 3, 4, "hi"); },
       "1A 31 00 01 02 07 00 08 00 03 04 68 69 00"},
      {"QR code bytes with a zero",
       [](LyrHandle h) { return Lyr_Label_DrawQRCodeInBytes(h, 7, 8, 1, 2, 3, 4, kWithZero, 3); },
       "1A 31 00 01 02 07 00 08 00 03 04 41 00 42 00"},
      {"PDF417 swaps d2 and d3",
       [](LyrHandle h) { return Lyr_Label_DrawPDF417Code(h, 0x10, 0x20, 1, 2, 3, 4, 5, "A"); },
       "1A 31 01 01 03 02 10 00 20 00 04 05 41 00"},
      {"line", [](LyrHandle h) { return Lyr_Label_DrawLine(h, 1, 2, 300, 4, 2, 1); },
       "1A 5C 01 01 00 02 00 2C 01 04 00 02 00 01"},
      {"box of no size ends where it starts",
       [](LyrHandle h) { return Lyr_Label_DrawBox(h, 10, 20, 0, 0, 3, 0); },
       "1A 26 01 0A 00 14 00 0A 00 14 00 03 00 00"},
      {"box corner past 65535 keeps its low 16 bits",
       [](LyrHandle h) { return Lyr_Label_DrawBox(h, 65000, 1, 1000, 2, 1, 1); },
       "1A 26 01 E8 FD 01 00 D0 01 03 00 01 00 01"},
      {"box at the ends of the integers",
       [](LyrHandle h) { return Lyr_Label_DrawBox(h, INT32_MAX, INT32_MIN, 1, -1, 1, 1); },
       "1A 26 01 FF FF 00 00 00 00 FF FF 01 00 01"},
      {"filled rectangle", [](LyrHandle h) { return Lyr_Label_DrawRect(h, 10, 20, 30, 40, 1); },
       "1A 2A 00 0A 00 14 00 28 00 3C 00 01"},
  };
}

// Expected bytes from the published code tables of each encoding.
std::vector<Row> WideTextRows() {
  // Each text goes out as its bytes in the named encoding, followed by one terminating zero; an
  // empty text is the zero alone.
  return {
      {"UTF-8", [](LyrHandle h) { return Lyr_Label_DrawTextInUTF8(h, 1, 2, 3, 4, u"A\u4E2D"); },
       "1A 54 01 01 00 02 00 03 00 04 00 41 E4 B8 AD 00"},
      {"GBK", [](LyrHandle h) { return Lyr_Label_DrawTextInGBK(h, 1, 2, 3, 4, u"A\u4E2D"); },
       "1A 54 01 01 00 02 00 03 00 04 00 41 D6 D0 00"},
      {"BIG5", [](LyrHandle h) { return Lyr_Label_DrawTextInBIG5(h, 1, 2, 3, 4, u"A\u4E2D"); },
       "1A 54 01 01 00 02 00 03 00 04 00 41 A4 A4 00"},
      {"Shift-JIS",
       [](LyrHandle h) { return Lyr_Label_DrawTextInShiftJIS(h, 1, 2, 3, 4, u"A\u4E2D"); },
       "1A 54 01 01 00 02 00 03 00 04 00 41 92 86 00"},
      {"EUC-KR", [](LyrHandle h) { return Lyr_Label_DrawTextInEUCKR(h, 1, 2, 3, 4, u"A\uD55C"); },
       "1A 54 01 01 00 02 00 03 00 04 00 41 C7 D1 00"},
      {"empty wide text", [](LyrHandle h) { return Lyr_Label_DrawTextInGBK(h, 1, 2, 3, 4, u""); },
       "1A 54 01 01 00 02 00 03 00 04 00 00"},
      {"QR code of the UTF-8 form",
       [](LyrHandle h) { return Lyr_Label_DrawQRCodeInUTF8(h, 7, 8, 1, 2, 3, 4, u"Gr\u00FC\u00DFe"); },
       "1A 31 00 01 02 07 00 08 00 03 04 47 72 C3 BC C3 9F 65 00"},
  };
}

TEST(LabelCommands, FixedAndDrawingCommandsHaveTheirBytes) { ExpectRows(FixedAndDrawingRows()); }

// Characters the target encoding cannot hold, unpaired surrogates and null texts must make the
// call fail without writing.
TEST(LabelCommands, WideTextsGoOutInTheirEncoding) {
  ExpectRows(WideTextRows());
  MemoryPort port;
  LyrHandle h = port.get();
  ExpectNothingWritten(port, {
      {"Thai in GBK", [&] { return Lyr_Label_DrawTextInGBK(h, 0, 0, 0, 0, u"\u0E01"); }},
      {"Hangul in Shift-JIS", [&] { return Lyr_Label_DrawTextInShiftJIS(h, 0, 0, 0, 0, u"\uD55C"); }},
      {"lone surrogate in UTF-8", [&] { return Lyr_Label_DrawTextInUTF8(h, 0, 0, 0, 0, u"A\xD800"); }},
      {"lone surrogate in a QR code", [&] { return Lyr_Label_DrawQRCodeInUTF8(h, 0, 0, 1, 2, 3, 4, u"\xDC00"); }},
      {"null wide text", [&] { return Lyr_Label_DrawTextInBIG5(h, 0, 0, 0, 0, nullptr); }},
      {"null QR text", [&] { return Lyr_Label_DrawQRCodeInUTF8(h, 0, 0, 1, 2, 3, 4, nullptr); }},
  });
}

// The readable-text position goes through the receipt printer; a port that
// does not take it changes nothing for the barcode.
TEST(LabelCommands, BarcodeCountsEvenWhenItsTextPositionIsNotTaken) {
  MemoryPort port;
  auto* context = HandleRef(port.get()).get();
  // With the receipt printer's IO detached, the 1D 48 readable-text prefix has nowhere to go. The
  // barcode command alone still goes out and the call returns 1.
  context->posPrinter.SetIO(nullptr);
  EXPECT_EQ(Lyr_Label_DrawBarcode(port.get(), 5, 6, 1, 2, 2, 3, 4, "1"), 1);
  EXPECT_EQ(ToHex(port.Take()), ToHex(Hex("1A 30 00 05 00 06 00 01 02 03 04 31 00")));
  // Reattaches the receipt printer to the handle's current IO before the port closes.
  context->posPrinter.SetIO(context->Current());
}

TEST(LabelCommands, BadCallsWriteNothing) {
  const uint8_t data[] = {1, 2, 3};
  // The address of a local int is a handle the library never issued.
  int notAHandle = 0;
  MemoryPort port;
  LyrHandle h = port.get();
  ExpectNothingWritten(port, {
      {"null handle", [] { return Lyr_Label_FeedLabel(nullptr); }},
      {"unknown handle", [&] { return Lyr_Label_DrawText(&notAHandle, 0, 0, 0, 0, "A"); }},
      {"negative text length", [&] { return Lyr_Label_DrawTextInBytes(h, 0, 0, 0, 0, data, -1); }},
      {"most negative text length",
       [&] { return Lyr_Label_DrawTextInBytes(h, 0, 0, 0, 0, data, INT32_MIN); }},
      {"text bytes missing", [&] { return Lyr_Label_DrawTextInBytes(h, 0, 0, 0, 0, nullptr, 3); }},
      {"negative QR length", [&] { return Lyr_Label_DrawQRCodeInBytes(h, 0, 0, 1, 2, 3, 4, data, -5); }},
      {"QR length that overflows the command",
       [&] { return Lyr_Label_DrawQRCodeInBytes(h, 0, 0, 1, 2, 3, 4, data, INT32_MAX); }},
      {"null text", [&] { return Lyr_Label_DrawText(h, 0, 0, 0, 0, nullptr); }},
      {"null barcode", [&] { return Lyr_Label_DrawBarcode_NoSetPosition(h, 0, 0, 1, 2, 3, 4, nullptr); }},
      {"null QR text", [&] { return Lyr_Label_DrawQRCode(h, 0, 0, 1, 2, 3, 4, nullptr); }},
      {"null PDF417 text", [&] { return Lyr_Label_DrawPDF417Code(h, 0, 0, 1, 2, 3, 4, 5, nullptr); }},
  });
}

// A port that takes none of a command, or all but its last byte, and says
// so: every export reports 0, the images' two forms included.
TEST(LabelCommands, PartOfTheCommandFailsTheCall) {
  static const Bytes kBlack(2 * 3, 0xFF);  // 10 x 3 dots, 1 bit a pixel
  // Every fixed, drawing and wide-text row, plus both image forms, is rerun on short-write ports.
  std::vector<Row> rows = FixedAndDrawingRows();
  for (Row& r : WideTextRows()) rows.push_back(std::move(r));
  rows.push_back({"plain image",
                  [](LyrHandle h) {
                    return Lyr_Label_DrawImageFromPixels(h, 1, 2, kBlack.data(), 6, 10, 3, 2, 1, 0, 0);
                  },
                  "1A 21 01 01 00 02 00 10 00 03 00 00 00 FF C0 FF C0 FF C0"});
  // The JBIG form's bytes are not spelled out, so the empty hex accepts whatever the full run
  // wrote.
  rows.push_back({"JBIG image",
                  [](LyrHandle h) {
                    return Lyr_Label_DrawImageFromPixels(h, 1, 2, kBlack.data(), 6, 10, 3, 2, 1, 0, 2);
                  },
                  ""});
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    ExpectShortWritesFail(r.call, Hex(r.hex));
  }
}

TEST(LabelCommands, CommandThatDoesNotFitThePortFailsWhole) {
  // In a 10-byte buffer the 13-byte text command (1A 54 01, four words, A, a zero) cannot fit, so
  // none of it is written. The 6-byte label-mode command still fits.
  MemoryPort port(10);
  EXPECT_EQ(Lyr_Label_DrawText(port.get(), 0, 0, 0, 0, "A"), 0);
  EXPECT_TRUE(port.Take().empty());
  EXPECT_EQ(Lyr_Label_EnableLabelMode(port.get()), 1);
  EXPECT_EQ(port.Take().size(), 6u);
}

// --- Images -----------------------------------------------------------------

// A binary PGM, which the image decoder reads: a dark left half.
std::string GrayImage(int width, int height) {
  // The header is P5, the width, the height and the 255 maximum. One byte per pixel follows: 0x00
  // on the left half, 0xFF on the right.
  std::string pgm = "P5\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) pgm.push_back(char(x < width / 2 ? 0x00 : 0xFF));
  return pgm;
}

struct ImageHeader {
  bool jbig = false;
  int x = 0, y = 0, dots = 0, rows = 0;
  size_t payload = 0;  // raster or JBIG bytes that follow
};

// Reads the image command's header fields back.
ImageHeader ParseImage(const Bytes& b) {
  // Layout: 1A 21, a mode byte (0xFF for JBIG), then x, y, width in dots and row count as
  // little-endian words.
  ImageHeader h;
  auto word = [&](size_t at) { return int(b.at(at) | b.at(at + 1) << 8); };
  EXPECT_EQ(b.at(0), 0x1A);
  EXPECT_EQ(b.at(1), 0x21);
  h.jbig = b.at(2) == 0xFF;
  h.x = word(3);
  h.y = word(5);
  h.dots = word(7);
  h.rows = word(9);
  if (h.jbig) {
    // JBIG carries a 32-bit payload length over two words, so the command is 15 header bytes plus
    // the payload. The plain form has a zero word and 13 header bytes, with the rest being raster.
    const size_t n = size_t(word(11)) | size_t(word(13)) << 16;
    EXPECT_EQ(b.size(), 15 + n);
    h.payload = n;
  } else {
    EXPECT_EQ(word(11), 0);
    h.payload = b.size() - 13;
  }
  return h;
}

TEST(LabelImages, SizeComesFromTheImageWhereTheCallerLeavesIt) {
  testsupport::TempDir dir;
  const std::string path = dir / "label.pgm";
  const std::string pgm = GrayImage(200, 100);
  std::ofstream(path, std::ios::binary) << pgm;
  // A zero or negative side is taken from the 200 x 100 image, scaled to keep its aspect when the
  // other side is given. Width 100 gives height 50, height 50 gives width 100, and both sides set
  // are kept as given.
  struct Case {
    int width, height;
    int printedWidth, printedHeight;
  } cases[] = {
      {100, 0, 100, 50}, {0, 0, 200, 100}, {0, 50, 100, 50}, {-5, -5, 200, 100},
      {30, 70, 30, 70},  {1, 0, 1, 0},
  };
  MemoryPort port;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    // The file form and the in-memory form of the same PGM must write identical bytes.
    const int32_t fromFile =
        Lyr_Label_DrawImageFromFile(port.get(), 3, 4, c.width, c.height, path.c_str(), 1, 0);
    const Bytes file = port.Take();
    const int32_t fromData = Lyr_Label_DrawImageFromData(
        port.get(), 3, 4, c.width, c.height, reinterpret_cast<const uint8_t*>(pgm.data()),
        int32_t(pgm.size()), 1, 0);
    EXPECT_EQ(port.Take(), file);
    if (c.printedHeight == 0) {  // 200 x 1 / 200 leaves no rows
      EXPECT_EQ(fromFile, 0);
      EXPECT_EQ(fromData, 0);
      EXPECT_TRUE(file.empty());
      continue;
    }
    ASSERT_EQ(fromFile, 1);
    ASSERT_EQ(fromData, 1);
    const ImageHeader h = ParseImage(file);
    // The width is padded up to whole bytes: 100 dots take 13 bytes, giving a width field of 104.
    const int bytesPerRow = (c.printedWidth + 7) / 8;
    EXPECT_FALSE(h.jbig);
    EXPECT_EQ(h.x, 3);
    EXPECT_EQ(h.y, 4);
    EXPECT_EQ(h.dots, bytesPerRow * 8);
    EXPECT_EQ(h.rows, c.printedHeight);
    EXPECT_EQ(h.payload, size_t(bytesPerRow) * size_t(c.printedHeight));
  }
}

// Ten dots of black a row: two bytes, and the six bits past the width white.
TEST(LabelImages, PaddingPastTheWidthPrintsWhite) {
  const Bytes allBlack(2 * 3, 0xFF);
  MemoryPort port;
  ASSERT_EQ(Lyr_Label_DrawImageFromPixels(port.get(), 1, 2, allBlack.data(),
                                          int32_t(allBlack.size()), 10, 3, 2, 1, 0, 0),
            1);
  EXPECT_EQ(ToHex(port.Take()),
            ToHex(Hex("1A 21 01 01 00 02 00 10 00 03 00 00 00 FF C0 FF C0 FF C0")));

  // Compression 2 gives the JBIG form of the same raster, still 16 dots wide after padding.
  ASSERT_EQ(Lyr_Label_DrawImageFromPixels(port.get(), 1, 2, allBlack.data(),
                                          int32_t(allBlack.size()), 10, 3, 2, 1, 0, 2),
            1);
  const Bytes jbig = port.Take();
  const ImageHeader h = ParseImage(jbig);
  EXPECT_TRUE(h.jbig);
  EXPECT_EQ(h.dots, 16);
  EXPECT_EQ(h.rows, 3);
  const rastertest::Pbm decoded = rastertest::JbigToPbm(Bytes(jbig.begin() + 15, jbig.end()));
  EXPECT_EQ(decoded.width, 16);
  EXPECT_EQ(decoded.height, 3);
  EXPECT_EQ(ToHex(decoded.bits), "FF C0 FF C0 FF C0");
}

// A JBIG image decodes, with JBIG-KIT's own decoder, to the plain command's
// raster.
TEST(LabelImages, JbigCarriesTheSameRasterAsThePlainCommand) {
  // 301 dots is not a multiple of 8, so each row has a stride of 38 bytes and 3 padding bits.
  const int width = 301, height = 45, stride = (width + 7) / 8;
  const Bytes bits = rastertest::RandomRaster(width, height, 7);
  MemoryPort port;
  ASSERT_EQ(Lyr_Label_DrawImageFromPixels(port.get(), 0, 0, bits.data(), int32_t(bits.size()),
                                          width, height, stride, 1, 0, 0),
            1);
  const Bytes plain = port.Take();
  ASSERT_EQ(Lyr_Label_DrawImageFromPixels(port.get(), 0, 0, bits.data(), int32_t(bits.size()),
                                          width, height, stride, 1, 0, 2),
            1);
  const Bytes jbig = port.Take();
  const rastertest::Pbm decoded = rastertest::JbigToPbm(Bytes(jbig.begin() + 15, jbig.end()));
  EXPECT_EQ(decoded.width, stride * 8);
  EXPECT_EQ(decoded.height, height);
  // The plain command's raster starts after its 13 header bytes, and the JBIG payload after 15.
  EXPECT_EQ(decoded.bits, Bytes(plain.begin() + 13, plain.end()));
  EXPECT_EQ(Bytes(plain.begin() + 13, plain.end()), bits);  // its padding was already white
}

TEST(LabelImages, UnusableImagesAndMethodsWriteNothing) {
  testsupport::TempDir dir;
  const std::string pgm = GrayImage(16, 4);
  const auto* image = reinterpret_cast<const uint8_t*>(pgm.data());
  const int32_t length = int32_t(pgm.size());
  // one is 8191 x 2 bytes of 0xAA, serving both the widest rows and the short buffers; tall is
  // 65536 rows of one byte each.
  const Bytes one(8191 * 2, 0xAA), tall(65536, 0x80);
  MemoryPort port;
  LyrHandle h = port.get();
  ExpectNothingWritten(port, {
      {"run-length compression", [&] { return Lyr_Label_DrawImageFromData(h, 0, 0, 0, 0, image, length, 0, 1); }},
      {"unknown compression", [&] { return Lyr_Label_DrawImageFromData(h, 0, 0, 0, 0, image, length, 0, 3); }},
      {"unknown binarization", [&] { return Lyr_Label_DrawImageFromData(h, 0, 0, 0, 0, image, length, 3, 0); }},
      {"run-length pixels", [&] { return Lyr_Label_DrawImageFromPixels(h, 0, 0, one.data(), 2, 16, 1, 2, 1, 0, 1); }},
      {"not an image", [&] { return Lyr_Label_DrawImageFromData(h, 0, 0, 0, 0, one.data(), 64, 0, 0); }},
      {"no data", [&] { return Lyr_Label_DrawImageFromData(h, 0, 0, 0, 0, nullptr, 0, 0, 0); }},
      {"negative data length", [&] { return Lyr_Label_DrawImageFromData(h, 0, 0, 0, 0, image, -1, 0, 0); }},
      {"missing file", [&] { return Lyr_Label_DrawImageFromFile(h, 0, 0, 0, 0, (dir / "none.png").c_str(), 0, 0); }},
      {"null path", [&] { return Lyr_Label_DrawImageFromFile(h, 0, 0, 0, 0, nullptr, 0, 0); }},
      {"pixels of no width", [&] { return Lyr_Label_DrawImageFromPixels(h, 0, 0, one.data(), 2, 0, 1, 2, 1, 0, 0); }},
      {"pixels shorter than their rows",
       [&] { return Lyr_Label_DrawImageFromPixels(h, 0, 0, one.data(), 3, 16, 2, 2, 1, 0, 0); }},
      {"8192 bytes a row: wider than 65528 dots",
       [&] { return Lyr_Label_DrawImageFromPixels(h, 0, 0, one.data(), 8192, 65529, 1, 8192, 1, 0, 0); }},
      {"65536 rows", [&] { return Lyr_Label_DrawImageFromPixels(h, 0, 0, tall.data(), 65536, 8, 65536, 1, 1, 0, 0); }},
      {"65536 rows, JBIG", [&] { return Lyr_Label_DrawImageFromPixels(h, 0, 0, tall.data(), 65536, 8, 65536, 1, 1, 0, 2); }},
  });
  // The largest image the fields hold still goes.
  EXPECT_EQ(Lyr_Label_DrawImageFromPixels(h, 0, 0, one.data(), 8191, 65528, 1, 8191, 1, 0, 0), 1);
  // 8191 bytes a row is 65528 dots, the largest multiple of 8 the 16-bit width word holds; 65529
  // dots needed 8192 bytes and failed above.
  const ImageHeader wide = ParseImage(port.Take());
  EXPECT_EQ(wide.dots, 65528);
  // 65535 rows fit the 16-bit row word; the 65536-row case failed above in both forms.
  EXPECT_EQ(Lyr_Label_DrawImageFromPixels(h, 0, 0, tall.data(), 65535, 8, 65535, 1, 1, 0, 0), 1);
  EXPECT_EQ(ParseImage(port.Take()).rows, 65535);
}

}  // namespace
