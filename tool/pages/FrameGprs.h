/*
 * Declares the GPRS page. Its load and save share one field list, and its three Set slots share
 * send(), which takes a ZukIOSettingPackage setter as a member-function pointer.
 */
#pragma once
#include <QWidget>

#include <vector>

#include "PageSupport.h"

class QSettings;
namespace Ui {
class FrameGprs;
}

// Settings page: the access point of the printer's GPRS modem.
class FrameGprs : public QWidget {
  Q_OBJECT

 public:
  explicit FrameGprs(QWidget* parent = nullptr);
  ~FrameGprs() override;

  void loadSettings(QSettings* settings);
  void saveSettings(QSettings* settings);

 private slots:
  void on_btnGprsSetApnName_clicked();
  void on_btnGprsSetApnUsername_clicked();
  void on_btnGprsSetApnPassword_clicked();

 private:
  std::vector<pages::SettingsField> fields() const;
  void send(const QString& text, bool (ZukIOSettingPackage::*builder)(const char*));

  Ui::FrameGprs* ui;
};
