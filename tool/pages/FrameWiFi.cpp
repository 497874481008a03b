#include "FrameWiFi.h"

#include "ui_FrameWiFi.h"

FrameWiFi::FrameWiFi(QWidget* parent) : QWidget(parent), ui(new Ui::FrameWiFi) { ui->setupUi(this); }

FrameWiFi::~FrameWiFi() { delete ui; }

void FrameWiFi::loadSettings(QSettings*) {}

void FrameWiFi::saveSettings(QSettings*) {}
