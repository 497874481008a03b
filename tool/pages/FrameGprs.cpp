#include "FrameGprs.h"

#include "ui_FrameGprs.h"

FrameGprs::FrameGprs(QWidget* parent) : QWidget(parent), ui(new Ui::FrameGprs) { ui->setupUi(this); }

FrameGprs::~FrameGprs() { delete ui; }

void FrameGprs::loadSettings(QSettings*) {}

void FrameGprs::saveSettings(QSettings*) {}
