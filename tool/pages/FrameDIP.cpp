#include "FrameDIP.h"

#include "ui_FrameDIP.h"

FrameDIP::FrameDIP(QWidget* parent) : QFrame(parent), ui(new Ui::FrameDIP) { ui->setupUi(this); }

FrameDIP::~FrameDIP() { delete ui; }

void FrameDIP::loadSettings(QSettings*) {}

void FrameDIP::saveSettings(QSettings*) {}
