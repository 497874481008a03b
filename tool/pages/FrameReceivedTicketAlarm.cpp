#include "FrameReceivedTicketAlarm.h"

#include "ui_FrameReceivedTicketAlarm.h"

FrameReceivedTicketAlarm::FrameReceivedTicketAlarm(QWidget* parent) : QFrame(parent), ui(new Ui::FrameReceivedTicketAlarm) { ui->setupUi(this); }

FrameReceivedTicketAlarm::~FrameReceivedTicketAlarm() { delete ui; }

void FrameReceivedTicketAlarm::loadSettings(QSettings*) {}

void FrameReceivedTicketAlarm::saveSettings(QSettings*) {}
