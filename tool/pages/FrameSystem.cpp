#include "FrameSystem.h"

#include "ui_FrameSystem.h"

FrameSystem::FrameSystem(QWidget* parent) : QWidget(parent), ui(new Ui::FrameSystem) { ui->setupUi(this); }

FrameSystem::~FrameSystem() { delete ui; }

void FrameSystem::loadSettings(QSettings*) {}

void FrameSystem::saveSettings(QSettings*) {}
