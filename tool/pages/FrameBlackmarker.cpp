#include "FrameBlackmarker.h"

#include "ui_FrameBlackmarker.h"

FrameBlackmarker::FrameBlackmarker(QWidget* parent) : QFrame(parent), ui(new Ui::FrameBlackmarker) { ui->setupUi(this); }

FrameBlackmarker::~FrameBlackmarker() { delete ui; }

void FrameBlackmarker::loadSettings(QSettings*) {}

void FrameBlackmarker::saveSettings(QSettings*) {}
