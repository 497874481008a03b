#pragma once
#include <QStringList>
#include <QWidget>

#include <cstdint>

class QSettings;
namespace Ui {
class FrameFonts;
}

// Settings page: Font files kept in the printer's font directory, and the
// printer's default font family and size.
class FrameFonts : public QWidget {
  Q_OBJECT

 public:
  // Connects the page to the worker's font results, so the worker
  // controller must exist before the page.
  explicit FrameFonts(QWidget* parent = nullptr);
  ~FrameFonts() override;

  void loadSettings(QSettings* settings);
  void saveSettings(QSettings* settings);

 private slots:
  void on_btnRefresh_clicked();
  void onReadedPrinterFontDirFreeSpace(int64_t free_space);
  void onReadedPrinterFontFileList(QStringList printerFontFileList);
  void on_btnAddFont_clicked();
  void on_btnDeleteFont_clicked();
  void on_btnSetPrinterDefaultFont_clicked();
  void on_btnSelectDefaultFontFamilyFromPrinter_clicked();
  void onReadedPrinterFontFamilies(QStringList printerFontFamilies);

 private:
  Ui::FrameFonts* ui;
};
