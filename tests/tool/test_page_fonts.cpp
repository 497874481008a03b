// The fonts page: the printer's font directory in a table with its free
// space, downloading and deleting font files, the default font family and
// size; the worker's answers from a printer on the port form's port.
#include "FrameFonts.h"
#include "PageRig.h"
#include "PrinterSimulator.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest/QtTest>
#include <gtest/gtest.h>

using namespace tooltest;
using testsupport::Bytes;
using testsupport::PrinterSimulator;

namespace {

// The size list's items in order: three named fonts, then 26 to 50 in steps of 2.
const QString kSizes[] = {"0 FontA(24)", "1 FontB(20)", "2 FontC(16)", "26", "28", "30",
                          "32", "34", "36", "38", "40", "42", "44", "46", "48", "50"};

// File names are sent with the customer_fonts: prefix in front.
QByteArray Name(const char* file) { return QByteArray("customer_fonts:") + file; }

// The fixture uses PageTest for FrameFonts; rig holds the controller, its worker, the requests the
// page makes and the messages it shows.
class FontsPage : public PageTest<FrameFonts> {
 public:
  QComboBox* Family() { return Combo("comboBoxDefaultFontFamily"); }
  QComboBox* Size() { return Combo("comboBoxDefaultFontSize"); }
  QTableWidget* Table() { return Find<QTableWidget>("tableWidgetFonts"); }
  QLabel* FreeSpace() { return Find<QLabel>("labelFontDirFreeSpace"); }
  // What the worker reports, as it reaches the page.
  void List(const QStringList& lines) {
    // The worker's signal is emitted directly, so the page reacts as it does when a read finishes.
    emit rig.controller.worker()->onReadedPrinterFontFileList(lines);
  }
  QString Cell(int row, int column) {
    QTableWidgetItem* item = Table()->item(row, column);
    return item ? item->text() : "<none>";
  }
};

TEST_F(FontsPage, FirstStartAndWhatIsSavedLoadsBack) {
  ASSERT_EQ(Size()->count(), int(std::size(kSizes)));
  for (int i = 0; i < Size()->count(); ++i) EXPECT_EQ(Size()->itemText(i), kSizes[i]);
  EXPECT_TRUE(Family()->isEditable());
  EXPECT_TRUE(Size()->isEditable());
  EXPECT_EQ(Family()->count(), 0);
  EXPECT_EQ(Family()->currentText(), "");
  EXPECT_EQ(Size()->currentText(), "0 FontA(24)");
  EXPECT_EQ(FreeSpace()->text(), "Font Dir Free Space: ");
  EXPECT_EQ(Table()->rowCount(), 0);

  // Typed texts, in the lists or not, are what is kept.
  Family()->setEditText(" Noto Sans ");
  // 72pt is not in the list; the edit text is kept as typed, as are the spaces around the family
  // name.
  Size()->setEditText("72pt");
  {
    auto store = rig.Store();
    page->saveSettings(store.get());
  }
  auto store = rig.Store();
  // Only the two drop-downs are saved; the table and the free space are not.
  EXPECT_EQ(store->allKeys().size(), 2);
  EXPECT_EQ(store->value("FrameFonts/comboBoxDefaultFontFamily").toString(), " Noto Sans ");
  EXPECT_EQ(store->value("FrameFonts/comboBoxDefaultFontSize").toString(), "72pt");
  FrameFonts again;
  again.loadSettings(store.get());
  EXPECT_EQ(again.findChild<QComboBox*>("comboBoxDefaultFontFamily")->currentText(), " Noto Sans ");
  EXPECT_EQ(again.findChild<QComboBox*>("comboBoxDefaultFontSize")->currentText(), "72pt");

  // An empty stored size shows the first size again.
  store->setValue("FrameFonts/comboBoxDefaultFontSize", "");
  // Index 5 is set first so that the reload visibly moves the size back to the first item.
  again.findChild<QComboBox*>("comboBoxDefaultFontSize")->setCurrentIndex(5);
  again.loadSettings(store.get());
  EXPECT_EQ(again.findChild<QComboBox*>("comboBoxDefaultFontSize")->currentText(), "0 FontA(24)");
}

TEST_F(FontsPage, DirectoryListFillsTheTable) {
  // This first list must be wholly replaced by the next one.
  List({"old.ttf|size:1"});
  List({
      "demo.ttf|size:2621440",
      "a.ttf|type:ttf",
      "b.ttf|Size:100",
      "c.ttf|size:1048576,size:3145728",
      "no bar here",
      "x.ttf|y|z",
      "d.ttf|size:abc",
      "e.ttf| size:5",
      "|size:0",
  });
  QTableWidget* table = Table();
  // There is one row per line, even for lines that fill no cells.
  ASSERT_EQ(table->rowCount(), 9);
  ASSERT_EQ(table->columnCount(), 2);
  // A line splits on '|' into a name and one item. "size:", in lower case with no leading space,
  // gives bytes ÷ 1048576 with two decimals, so 2621440 gives 2.50M. Of two sizes the last one
  // wins (3145728 gives 3.00M), and a non-number counts as zero. A line without exactly one bar
  // leaves both cells empty.
  const std::pair<QString, QString> rows[] = {
      {"demo.ttf", "2.50M"},     {"a.ttf", ""},          {"b.ttf", ""},
      {"c.ttf", "3.00M"},        {"<none>", "<none>"},   {"<none>", "<none>"},
      {"d.ttf", "0.00M"},        {"e.ttf", ""},          {"", "0.00M"},
  };
  for (int row = 0; row < 9; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(Cell(row, 0), rows[row].first);
    EXPECT_EQ(Cell(row, 1), rows[row].second);
  }
  EXPECT_EQ(table->horizontalHeaderItem(0)->text(), "File Name");
  EXPECT_EQ(table->horizontalHeaderItem(1)->text(), "File Size");
  EXPECT_EQ(table->columnWidth(0), 300);
  EXPECT_TRUE(table->horizontalHeader()->stretchLastSection());
  EXPECT_EQ(table->selectionBehavior(), QAbstractItemView::SelectRows);
  EXPECT_EQ(table->selectionMode(), QAbstractItemView::SingleSelection);
  EXPECT_EQ(table->editTriggers(), QAbstractItemView::NoEditTriggers);

  // 3670016 ÷ 1048576 = 3.5, and the label's wording changes from its start-up text.
  emit rig.controller.worker()->onReadedPrinterFontDirFreeSpace(3670016);
  EXPECT_EQ(FreeSpace()->text(), "Printer Font Dir Free Space:3.50M");

  List({});
  // An empty list clears every row.
  EXPECT_EQ(Table()->rowCount(), 0);
}

TEST_F(FontsPage, RefreshAndEnumAskTheWorker) {
  Click("btnRefresh");
  Click("btnSelectDefaultFontFamilyFromPrinter");
  ASSERT_EQ(rig.requests.size(), 2);
  EXPECT_EQ(rig.requests[0].kind, "doReadPrinterFontFileList");
  EXPECT_EQ(rig.requests[1].kind, "doReadPrinterFontFamilies");
  // Each request carries the port form's file path.
  for (const PageRequest& r : rig.requests) EXPECT_STREQ(r.record.filePath, rig.filePort.c_str());
}

TEST_F(FontsPage, FamiliesFillTheListKeepTheTypedTextAndOpenIt) {
  Family()->setEditText("My Family");
  emit rig.controller.worker()->onReadedPrinterFontFamilies({"Arial", "SimSun"});
  EXPECT_EQ(Family()->count(), 2);
  EXPECT_EQ(Family()->itemText(0), "Arial");
  EXPECT_EQ(Family()->itemText(1), "SimSun");
  // The list is replaced while the typed text stays, and the drop-down opens; hidePopup closes it
  // before the next step.
  EXPECT_EQ(Family()->currentText(), "My Family");
  EXPECT_TRUE(Family()->view()->isVisible());
  Family()->hidePopup();
  emit rig.controller.worker()->onReadedPrinterFontFamilies({"Mono"});
  EXPECT_EQ(Family()->count(), 1);
  EXPECT_EQ(Family()->currentText(), "My Family");
  Family()->hidePopup();
}

TEST_F(FontsPage, DeleteTheSelectedFile) {
  Click("btnDeleteFont");
  // With nothing selected, the click warns and sends nothing.
  EXPECT_EQ(rig.Warnings(), QStringList{"Wraning: Please select a font to delete"});
  EXPECT_TRUE(rig.requests.isEmpty());

  List({"demo.ttf|size:10", "broken line"});
  Table()->setCurrentCell(1, 0);
  rig.messages.clear();
  Click("btnDeleteFont");
  // The second row has no name cell, so selecting it counts as no file selected.
  EXPECT_EQ(rig.Warnings(), QStringList{"Wraning: Please select a font to delete"})
      << "a row without a name";
  EXPECT_TRUE(rig.requests.isEmpty());

  // Selecting the size cell still names that row's file.
  Table()->setCurrentCell(0, 1);
  Click("btnDeleteFont");
  ASSERT_EQ(rig.requests.size(), 2);
  // The delete is written as raw data, and then the list is read again. 17 00 is the name's
  // length, 23 bytes for customer_fonts:demo.ttf, so the total is 7 + 23 = 30.
  EXPECT_EQ(rig.requests[0].kind, "doWriteData");
  // The name's XOR is 4A.
  EXPECT_EQ(rig.requests[0].data, QByteArray("\x1F\x28\x10\x0C\x17\x00\x4A", 7) + Name("demo.ttf"));
  EXPECT_EQ(rig.requests[0].data.size(), 30);
  EXPECT_EQ(rig.requests[1].kind, "doReadPrinterFontFileList");
}

TEST_F(FontsPage, AddFontSendsTheFileThenReadsTheListAgain) {
  rig.openFileAnswer = rig.WriteFile("demo.ttf", "\x01\x02\x03");
  Click("btnAddFont");
  ASSERT_EQ(rig.requests.size(), 2);
  EXPECT_EQ(rig.requests[0].kind, "doWritePrinterFontFileData");
  // The header holds the name length (17 00), the data length as four bytes low first (03 00 00
  // 00), the name's XOR 4A, and then the data's XOR, 01 ^ 02 ^ 03 = 00. The total is 12 + 23 + 3 =
  // 38.
  EXPECT_EQ(rig.requests[0].data,
            QByteArray("\x1F\x28\x10\x0B\x17\x00\x03\x00\x00\x00\x4A\x00", 12) +
                Name("demo.ttf") + "\x01\x02\x03");
  EXPECT_EQ(rig.requests[0].data.size(), 38);
  EXPECT_EQ(rig.requests[1].kind, "doReadPrinterFontFileList");
  EXPECT_TRUE(rig.Warnings().isEmpty());

  // The name travels in UTF-8; the data length in 32 bits.
  rig.requests.clear();
  const QByteArray big(70000, 'F');
  rig.openFileAnswer = rig.WriteFile("字体.otf", big);
  Click("btnAddFont");
  ASSERT_EQ(rig.requests.size(), 2);
  const QByteArray name = Name("字体.otf");
  const QByteArray sent = rig.requests[0].data;
  // 字体 takes three bytes per character in UTF-8, so the name is 15 + 10 = 25 bytes (19 00). 70000
  // = 0x00011170 gives 70 11 01 00.
  EXPECT_EQ(Hex(sent.mid(4, 6)), "19 00 70 11 01 00");
  EXPECT_EQ(sent.mid(12, name.size()), name);
  EXPECT_EQ(sent.mid(12 + name.size()), big);
}

TEST_F(FontsPage, AddFontWithoutAUsableFileSendsNothing) {
  // With no file chosen, nothing warns and nothing is sent.
  Click("btnAddFont");  // the dialog cancelled
  EXPECT_TRUE(rig.Warnings().isEmpty());

  const QString empty = rig.WriteFile("empty.ttf", "");
  const QString missing = rig.Path("missing.ttf");
  for (const QString& path : {empty, missing}) {
    rig.messages.clear();
    rig.openFileAnswer = path;
    Click("btnAddFont");
    // An empty file and a missing one both warn, naming the path.
    EXPECT_EQ(rig.Warnings(), QStringList{"Wraning: Unable read file " + path});
  }
  EXPECT_TRUE(rig.requests.isEmpty());
}

TEST_F(FontsPage, DefaultFamilyThenSize) {
  // With an empty family the first command carries a zero length and a zero XOR, and the first
  // size item gives 00.
  EXPECT_EQ(Hex(Sent("btnSetPrinterDefaultFont")),
            "1F 28 10 0F 00 00 00 1F 28 10 12 01 00 00");
  struct Case {
    QString family, size;
    const char* sent;
  } cases[] = {
      {"Arial", "26", "1F 28 10 0F 05 00 57 41 72 69 61 6C 1F 28 10 12 01 00 1A"},
      {" A", "2 FontC(16)", "1F 28 10 0F 02 00 61 20 41 1F 28 10 12 01 00 02"},
      {"", " 72pt ", "1F 28 10 0F 00 00 00 1F 28 10 12 01 00 48"},
      {"", "pt72", "1F 28 10 0F 00 00 00 1F 28 10 12 01 00 00"},
      {"", "300", "1F 28 10 0F 00 00 00 1F 28 10 12 01 00 2C"},
      // Digits, but not ASCII ones.
      {"", QString::fromUtf8("٢٦"), "1F 28 10 0F 00 00 00 1F 28 10 12 01 00 00"},
      {QString::fromUtf8("宋"), "1 FontB(20)", "1F 28 10 0F 03 00 C0 E5 AE 8B 1F 28 10 12 01 00 01"},
  };
  // The family goes out as its length, its XOR and its UTF-8 bytes: Arial has length 5 and XOR 57,
  // and 宋 is E5 AE 8B with XOR C0. The size byte comes from the leading digits after any spaces:
  // "2 FontC(16)" gives 02, " 72pt " gives 48 and "pt72" gives 00. 300 keeps only its low byte,
  // 300 − 256 = 44 = 2C.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sent);
    Family()->setEditText(c.family);
    Size()->setEditText(c.size);
    EXPECT_EQ(Hex(Sent("btnSetPrinterDefaultFont")), c.sent);
  }
}

// Both commands fill the 4096-byte buffer at a family of 4082 bytes; one
// more would drop the size command while the request still reported
// success, so such a family is refused.
TEST_F(FontsPage, AFamilyTooLongForTheRequestIsRefused) {
  // 26 appears as 1A in the size command's last byte.
  Size()->setEditText("26");
  Family()->setEditText(QString(4082, 'f'));
  const QByteArray sent = Sent("btnSetPrinterDefaultFont");
  // 7 + 4082 + 7 = 4096, so the buffer is exactly full.
  ASSERT_EQ(sent.size(), 4096);
  EXPECT_EQ(Hex(sent.right(7)), "1F 28 10 12 01 00 1A");

  for (int length : {4083, 4089, 70000}) {
    SCOPED_TRACE(length);
    rig.messages.clear();
    Family()->setEditText(QString(length, 'f'));
    Click("btnSetPrinterDefaultFont");
    // Each longer family is refused outright, with no request and a single warning.
    EXPECT_TRUE(rig.requests.isEmpty());
    ASSERT_EQ(rig.Warnings().size(), 1);
    EXPECT_TRUE(rig.Warnings()[0].startsWith("Wraning: ")) << rig.Warnings()[0].toStdString();
  }
}

// The whole road against a printer on the port form's network port.
class FontsOnAPrinter : public FontsPage {
 protected:
  // The port form points at the simulator, so the worker's commands travel over TCP.
  FontsOnAPrinter() { rig.UseTcpPort("127.0.0.1", printer.Port()); }
  // Waits until the printer has the next command, checks it and answers.
  void Expect(const QByteArray& command, const QByteArray& answer) {
    // seen counts the bytes already checked, so each command is compared at its own place in what
    // the printer has received, and the commands must arrive in this order.
    const size_t end = seen + size_t(command.size());
    ASSERT_TRUE(printer.WaitReceived(end, 10000)) << "waiting for " << Hex(command).toStdString();
    const Bytes received = printer.Received();
    EXPECT_EQ(Hex(QByteArray(reinterpret_cast<const char*>(received.data()) + seen,
                             int(command.size()))),
              Hex(command));
    seen = end;
    // An empty answer leaves the printer silent, as for the font data write.
    if (!answer.isEmpty()) printer.Send(Bytes(answer.begin(), answer.end()));
  }
  // 0F 00 is the length of the 15-byte name, and 01 is that name's XOR, the same layout as the
  // delete.
  static QByteArray Query(char function) {
    return QByteArray("\x1F\x28\x10", 3) + function + QByteArray("\x0F\x00\x01", 3) +
           "customer_fonts:";
  }

  PrinterSimulator printer{PrinterSimulator::Link::Tcp};
  size_t seen = 0;
};

TEST_F(FontsOnAPrinter, RefreshShowsTheFilesAndTheFreeSpace) {
  ASSERT_TRUE(printer.ok());
  Click("btnRefresh");
  // The reply is lines ending in \n with a closing NUL; the 0x0E query is answered with the free
  // bytes as decimal text.
  Expect(Query(0x08), QByteArray("demo.ttf|size:2621440\nsun.ttc|size:1048576\n\0", 44));
  Expect(Query(0x0E), QByteArray("3670016\0", 8));
  ASSERT_TRUE(rig.log.WaitFor("Read printer font dir free space success"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return FreeSpace()->text().endsWith("3.50M"); }));
  ASSERT_EQ(Table()->rowCount(), 2);
  EXPECT_EQ(Cell(0, 0), "demo.ttf");
  EXPECT_EQ(Cell(0, 1), "2.50M");
  EXPECT_EQ(Cell(1, 0), "sun.ttc");
  EXPECT_EQ(Cell(1, 1), "1.00M");
}

TEST_F(FontsOnAPrinter, AddFontIsWrittenBeforeTheListIsReadAgain) {
  ASSERT_TRUE(printer.ok());
  rig.openFileAnswer = rig.WriteFile("new.ttf", "ABCDE");
  Click("btnAddFont");
  // Adding a font first reads the free space, then writes the file, then reads the free space, the
  // list and the free space again.
  Expect(Query(0x0E), QByteArray("5000000\0", 8));
  // 16 00 is the 22-byte name, 35 is the name's XOR, and 41 is the XOR of ABCDE.
  Expect(QByteArray("\x1F\x28\x10\x0B\x16\x00\x05\x00\x00\x00", 10) + '\x35' + '\x41' +
             Name("new.ttf") + "ABCDE",
         {});
  Expect(Query(0x0E), QByteArray("4999966\0", 8));
  Expect(Query(0x08), QByteArray("new.ttf|size:5\n\0", 16));
  Expect(Query(0x0E), QByteArray("4999966\0", 8));
  ASSERT_TRUE(rig.log.WaitFor("Read printer font dir free space success", 3));
  ASSERT_TRUE(QTest::qWaitFor([&] { return Table()->rowCount() == 1; }));
  EXPECT_EQ(Cell(0, 0), "new.ttf");
  // A received size equal to seen shows that no other bytes reached the printer.
  EXPECT_EQ(printer.Received().size(), seen) << "nothing else reached the printer";
}

TEST_F(FontsOnAPrinter, EnumFromPrinterListsItsFamilies) {
  ASSERT_TRUE(printer.ok());
  Family()->setEditText("typed");
  Click("btnSelectDefaultFontFamilyFromPrinter");
  Expect(QByteArray("\x1F\x28\x10\x10\x01\x00\x00", 7), QByteArray("Arial\r\nSimSun\n\0", 15));
  ASSERT_TRUE(QTest::qWaitFor([&] { return Family()->count() == 2; }));
  // Lines split only on \n, so the \r stays with Arial, and nothing after the last \n adds an
  // item.
  EXPECT_EQ(Family()->itemText(0), "Arial\r");
  EXPECT_EQ(Family()->itemText(1), "SimSun");
  EXPECT_EQ(Family()->currentText(), "typed");
  Family()->hidePopup();
}

}  // namespace
