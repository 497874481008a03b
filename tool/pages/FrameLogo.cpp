#include "FrameLogo.h"

#include "ui_FrameLogo.h"

FrameLogo::FrameLogo(QWidget* parent) : QFrame(parent), ui(new Ui::FrameLogo) { ui->setupUi(this); }

FrameLogo::~FrameLogo() { delete ui; }

void FrameLogo::loadSettings(QSettings*) {}

void FrameLogo::saveSettings(QSettings*) {}
