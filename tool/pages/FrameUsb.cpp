#include "FrameUsb.h"

#include "ui_FrameUsb.h"

FrameUsb::FrameUsb(QWidget* parent) : QWidget(parent), ui(new Ui::FrameUsb) { ui->setupUi(this); }

FrameUsb::~FrameUsb() { delete ui; }

void FrameUsb::loadSettings(QSettings*) {}

void FrameUsb::saveSettings(QSettings*) {}
