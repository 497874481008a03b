#include "FrameMqtt.h"

#include "ui_FrameMqtt.h"

FrameMqtt::FrameMqtt(QWidget* parent) : QWidget(parent), ui(new Ui::FrameMqtt) { ui->setupUi(this); }

FrameMqtt::~FrameMqtt() { delete ui; }

void FrameMqtt::loadSettings(QSettings*) {}

void FrameMqtt::saveSettings(QSettings*) {}
