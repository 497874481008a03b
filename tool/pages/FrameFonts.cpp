#include "FrameFonts.h"

#include "ui_FrameFonts.h"

FrameFonts::FrameFonts(QWidget* parent) : QWidget(parent), ui(new Ui::FrameFonts) { ui->setupUi(this); }

FrameFonts::~FrameFonts() { delete ui; }

void FrameFonts::loadSettings(QSettings*) {}

void FrameFonts::saveSettings(QSettings*) {}
