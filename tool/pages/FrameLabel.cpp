#include "FrameLabel.h"

#include "ui_FrameLabel.h"

FrameLabel::FrameLabel(QWidget* parent) : QWidget(parent), ui(new Ui::FrameLabel) { ui->setupUi(this); }

FrameLabel::~FrameLabel() { delete ui; }

void FrameLabel::loadSettings(QSettings*) {}

void FrameLabel::saveSettings(QSettings*) {}
