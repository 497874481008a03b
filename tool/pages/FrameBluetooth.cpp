#include "FrameBluetooth.h"

#include "ui_FrameBluetooth.h"

FrameBluetooth::FrameBluetooth(QWidget* parent) : QFrame(parent), ui(new Ui::FrameBluetooth) { ui->setupUi(this); }

FrameBluetooth::~FrameBluetooth() { delete ui; }

void FrameBluetooth::loadSettings(QSettings*) {}

void FrameBluetooth::saveSettings(QSettings*) {}
