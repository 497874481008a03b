#include "FrameFirmware.h"

#include "ui_FrameFirmware.h"

FrameFirmware::FrameFirmware(QWidget* parent) : QFrame(parent), ui(new Ui::FrameFirmware) { ui->setupUi(this); }

FrameFirmware::~FrameFirmware() { delete ui; }

void FrameFirmware::loadSettings(QSettings*) {}

void FrameFirmware::saveSettings(QSettings*) {}
