#include "FrameQrcode.h"

#include "ui_FrameQrcode.h"

FrameQrcode::FrameQrcode(QWidget* parent) : QFrame(parent), ui(new Ui::FrameQrcode) { ui->setupUi(this); }

FrameQrcode::~FrameQrcode() { delete ui; }

void FrameQrcode::loadSettings(QSettings*) {}

void FrameQrcode::saveSettings(QSettings*) {}
