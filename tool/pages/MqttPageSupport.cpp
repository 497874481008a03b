/*
 * Helpers shared by the MQTT settings pages. Each sender turns page text into bytes and builds one
 * or more commands into a page buffer through a Build callable. It sends only when every step
 * succeeded and warns otherwise. Send is the common path, and the connection, topic, NTP, interval
 * and TLS senders are thin wrappers around it. The TLS side reads certificate and key files, shows
 * or hides the rows each TLS option needs, and sends the option with its file contents.
 */
#include "MqttPageSupport.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ModalDialogs.h"

namespace mqtt {

namespace {

// A file's bytes, or nothing when it cannot be opened. No more is read than
// the TLS command could carry, so a huge file costs no memory.
QByteArray ReadTlsFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return QByteArray();
  // One byte past the buffer, so a file larger than the TLS buffer stays too large and fails the
  // build instead of being cut to fit; an empty file also returns nothing and so counts as
  // unreadable.
  return file.read(kTlsBufferBytes + 1);
}

// One TLS part: empty without a path; false (after the warning) when the
// named file gives nothing.
bool ReadTlsPart(QWidget* page, const QLineEdit* field, const QString& warning,
                 QByteArray* data) {
  const QString path = field->text();
  // Cleared first so a part skipped for a blank path is empty.
  data->clear();
  if (path.isEmpty()) return true;
  *data = ReadTlsFile(path);
  if (data->isEmpty()) {
    Warn(page, warning + path);
    return false;
  }
  return true;
}

// Points into the array, so it is valid only while that QByteArray lives.
const uint8_t* U8(const QByteArray& bytes) {
  return reinterpret_cast<const uint8_t*>(bytes.constData());
}

void Pick(QWidget* page, QLineEdit* path, const QString& filter) {
  const QString chosen =
      ModalDialogs::getOpenFileName(page, QStringLiteral("Select File"), path->text(), filter);
  // A cancelled dialog returns empty text and leaves the field as it was.
  if (!chosen.isEmpty()) path->setText(chosen);
}

}  // namespace

void Warn(QWidget* page, const QString& text) {
  ModalDialogs::warning(page, QStringLiteral("Wraning"), text);
}

// Nothing is sent when build fails, not even the commands it appended before failing; calls giving
// only page and build use the header's capacity and message.
void Send(QWidget* page, const Build& build, uint32_t capacity, const QString& tooLong) {
  pages::PageCommandBuffer buffer(capacity);
  if (!build(buffer)) {
    Warn(page, tooLong);
    return;
  }
  pages::SendToPrinter(buffer);
}

namespace {

// The server command only when there is a host.
void SendConnection(QWidget* page, ServerKind kind, const QString* host, int32_t port,
                    const QString& user, const QString& password, const QString& clientId) {
  // These byte arrays outlive the lambda that captures them by reference, as Send runs it before
  // returning.
  const QByteArray h = host ? host->toUtf8() : QByteArray(), u = user.toUtf8(),
                   p = password.toUtf8(), c = clientId.toUtf8();
  Send(page, [&](pages::PageCommandBuffer& b) {
    // The && chain stops at the first command that does not fit; the order is server kind, server
    // (only with a host), user and password, then client ID.
    return b.Append(ServerKindCommand(kind)) &&
           (!host || b.holder().SetMqttServer(h.constData(), port)) &&
           b.holder().SetMqttUsernameAndPassword(u.constData(), p.constData()) &&
           b.holder().SetMqttClientId(c.constData());
  });
}

}  // namespace

void SendBrokerConnection(QWidget* page, ServerKind kind, const QString& host, int32_t port,
                          const QString& user, const QString& password,
                          const QString& clientId) {
  SendConnection(page, kind, &host, port, user, password, clientId);
}

void SendCredentials(QWidget* page, ServerKind kind, const QString& user,
                     const QString& password, const QString& clientId) {
  SendConnection(page, kind, nullptr, 0, user, password, clientId);
}

void SendTestWeb(QWidget* page, const QString& host) {
  const QByteArray h = host.toUtf8();
  Send(page, [&](pages::PageCommandBuffer& b) { return b.holder().SetMqttTestWeb(h.constData()); });
}

void SendNtpServer(QWidget* page, const QString& server, const QString& zone) {
  const QByteArray s = server.toUtf8();
  const uint8_t z = ZoneByte(pages::ParseInt32(zone));
  Send(page,
       [&](pages::PageCommandBuffer& b) { return b.holder().SetMqttNtpServer(s.constData(), z); });
}

void SendSubscribeTopic(QWidget* page, int source) {
  Send(page, [&](pages::PageCommandBuffer& b) {
    // Only the low byte of the source is sent.
    return b.holder().SetMqttSubscribeTopic(uint8_t(source));
  });
}

void SendChildSubscribeTopic(QWidget* page, const QString& topic) {
  const QByteArray t = topic.toUtf8();
  Send(page, [&](pages::PageCommandBuffer& b) {
    return b.holder().SetMqttChildSubscribeTopic(t.constData());
  });
}

void SendInterval(QWidget* page, uint8_t sub, const QString& seconds) {
  const int32_t value = pages::ParseInt32(seconds);
  Send(page, [&](pages::PageCommandBuffer& b) { return b.Append(Value32Command(sub, value)); });
}

void ApplyTlsOptionRule(const TlsWidgets& w, int index) {
  // Other indexes leave every row as it was; index 0 hides all rows, 1 shows only the CA row, 2
  // shows CA, certificate, key and password.
  if (index < 0 || index > 2) return;
  w.selectCa->setVisible(index >= 1);
  w.ca->setVisible(index >= 1);
  // Cast so the list has one element type.
  for (QWidget* row : {static_cast<QWidget*>(w.selectCrt), static_cast<QWidget*>(w.crt),
                       static_cast<QWidget*>(w.selectKey), static_cast<QWidget*>(w.key),
                       static_cast<QWidget*>(w.passwordLabel), static_cast<QWidget*>(w.password)})
    row->setVisible(index == 2);
}

void PickCertificate(QWidget* page, QLineEdit* path) {
  Pick(page, path, QStringLiteral("crt file(*.crt);;All File(*.*)"));
}

void PickKey(QWidget* page, QLineEdit* path) {
  Pick(page, path, QStringLiteral("key file(*.key);;All File(*.*)"));
}

void SendTlsOption(QWidget* page, const TlsWidgets& w) {
  const int option = w.option->currentIndex();
  QByteArray ca, crt, key;
  // Option 1 needs the CA file, and option 2 also needs the certificate and key; a blank path
  // sends that part empty, while an unreadable file stops with a warning.
  if (option == 2 || option == 1) {
    if (!ReadTlsPart(page, w.ca, QStringLiteral("Unable read file "), &ca)) return;
  }
  if (option == 2) {
    if (!ReadTlsPart(page, w.crt, QStringLiteral("Unable read file"), &crt)) return;
    if (!ReadTlsPart(page, w.key, QStringLiteral("Unable read file"), &key)) return;
  }
  const QByteArray password = w.password->text().trimmed().toUtf8();
  const auto build = [&](pages::PageCommandBuffer& b) {
    auto& h = b.holder();
    if (option == 2)
      return h.SetMqttTlsOption(2, U8(ca), uint32_t(ca.size()), U8(crt), uint32_t(crt.size()),
                                U8(key), uint32_t(key.size()), password.constData());
    if (option == 1) return h.SetMqttTlsCaCertificate(U8(ca), uint32_t(ca.size()));
    // Any other index, including -1 for an empty combo, sends option 0 with no files.
    return h.SetMqttTlsOption(0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr);
  };
  // The buffer is sized to kTlsBufferBytes so the file contents can fit.
  Send(page, build, kTlsBufferBytes, QStringLiteral("File exceeds length limit"));
}

}  // namespace mqtt
