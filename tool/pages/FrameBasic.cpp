#include "FrameBasic.h"

#include "ui_FrameBasic.h"

FrameBasic::FrameBasic(QWidget* parent) : QWidget(parent), ui(new Ui::FrameBasic) { ui->setupUi(this); }

FrameBasic::~FrameBasic() { delete ui; }

void FrameBasic::loadSettings(QSettings*) {}

void FrameBasic::saveSettings(QSettings*) {}
