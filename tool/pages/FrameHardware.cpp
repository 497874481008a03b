#include "FrameHardware.h"

#include "ui_FrameHardware.h"

FrameHardware::FrameHardware(QWidget* parent) : QWidget(parent), ui(new Ui::FrameHardware) { ui->setupUi(this); }

FrameHardware::~FrameHardware() { delete ui; }

void FrameHardware::loadSettings(QSettings*) {}

void FrameHardware::saveSettings(QSettings*) {}
