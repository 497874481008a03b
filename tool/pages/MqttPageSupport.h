#pragma once
// What the two MQTT pages share: sending a request only when all of its
// commands fit, the broker connection, and the TLS group.
#include <QLineEdit>
#include <QString>

#include <cstdint>
#include <functional>

#include "MqttSettingsCommands.h"
#include "PageSupport.h"

class QAbstractButton;
class QComboBox;
class QLabel;
class QWidget;

namespace mqtt {

// The TLS command carries whole certificate files.
constexpr uint32_t kTlsBufferBytes = 65536;

// Builds the commands of one request into a page command buffer and sends
// them. A command that does not fit makes the whole request stay unsent,
// with a warning, rather than reach the printer in part.
using Build = std::function<bool(pages::PageCommandBuffer&)>;
void Send(QWidget* page, const Build& build, uint32_t capacity = 4096,
          const QString& tooLong = QStringLiteral("String exceeds length limit"));

// 'A', 'S', credentials and 'C' in one request.
void SendBrokerConnection(QWidget* page, ServerKind kind, const QString& host, int32_t port,
                          const QString& user, const QString& password, const QString& clientId);
// The same without 'S', for the clouds whose server the printer knows.
void SendCredentials(QWidget* page, ServerKind kind, const QString& user,
                     const QString& password, const QString& clientId);
// The plain broker's "Set", on widgets of the same names on both pages.
template <class Ui>
void SendPlainBroker(QWidget* page, const Ui* ui) {
  SendBrokerConnection(page, ServerKind::Plain, ui->lineEditMqttYunServerIP->text(),
                       pages::ParseInt32(ui->lineEditMqttYunServerPort->text()),
                       ui->lineEditMqttYunUsername->text(), ui->lineEditMqttYunPassword->text(),
                       ui->lineEditMqttYunClientID->text());
}

// The option rows both pages have, one request each: a text as UTF-8, a
// number by the tool's number rule.
void SendTestWeb(QWidget* page, const QString& host);
// The zone byte is four times the zone number.
void SendNtpServer(QWidget* page, const QString& server, const QString& zone);
void SendSubscribeTopic(QWidget* page, int source);
void SendChildSubscribeTopic(QWidget* page, const QString& topic);
// 'H' or 'P' with the number of seconds.
void SendInterval(QWidget* page, uint8_t sub, const QString& seconds);

// "Wraning" is the spelling the tool's users know.
void Warn(QWidget* page, const QString& text);

struct TlsWidgets {
  QComboBox* option;
  QAbstractButton* selectCa;
  QLineEdit* ca;
  QAbstractButton* selectCrt;
  QLineEdit* crt;
  QAbstractButton* selectKey;
  QLineEdit* key;
  QLabel* passwordLabel;
  QLineEdit* password;
};
template <class Ui>
TlsWidgets TlsWidgetsOf(const Ui* ui) {
  return {ui->comboBoxTLSOption, ui->btnSelectCaCrt,     ui->lineEditCaCrt,
          ui->btnSelectClientCrt, ui->lineEditClientCrt, ui->btnSelectClientKey,
          ui->lineEditClientKey,  ui->labelClientKeyPassword, ui->lineEditClientKeyPassword};
}

// 0 shows none of the file rows, 1 the CA row, 2 all of them; any other
// index leaves them as they are.
void ApplyTlsOptionRule(const TlsWidgets& w, int index);
// The open-file dialog for a certificate or the key; a chosen path
// replaces the field's text.
void PickCertificate(QWidget* page, QLineEdit* path);
void PickKey(QWidget* page, QLineEdit* path);
// The TLS command of the chosen option, with its files read whole.
void SendTlsOption(QWidget* page, const TlsWidgets& w);

}  // namespace mqtt
