#include "FrameMqttPlus.h"

#include "ui_FrameMqttPlus.h"

FrameMqttPlus::FrameMqttPlus(QWidget* parent) : QFrame(parent), ui(new Ui::FrameMqttPlus) { ui->setupUi(this); }

FrameMqttPlus::~FrameMqttPlus() { delete ui; }

void FrameMqttPlus::loadSettings(QSettings*) {}

void FrameMqttPlus::saveSettings(QSettings*) {}
