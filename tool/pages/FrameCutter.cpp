#include "FrameCutter.h"

#include "ui_FrameCutter.h"

FrameCutter::FrameCutter(QWidget* parent) : QFrame(parent), ui(new Ui::FrameCutter) { ui->setupUi(this); }

FrameCutter::~FrameCutter() { delete ui; }

void FrameCutter::loadSettings(QSettings*) {}

void FrameCutter::saveSettings(QSettings*) {}
