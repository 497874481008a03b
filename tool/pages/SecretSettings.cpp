#include "SecretSettings.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <optional>

namespace pages {
namespace {

// Marks a sealed value; the rest is base64 of nonce and sealed bytes.
const char kSealedPrefix[] = "sealed1:";
using Key = std::array<unsigned char, crypto_aead_xchacha20poly1305_ietf_KEYBYTES>;

QString& KeyPathOverride() {
  static QString path;
  return path;
}

bool ReadAll(int fd, unsigned char* out, size_t n) {
  while (n > 0) {
    ssize_t r = ::read(fd, out, n);
    if (r <= 0) return false;
    out += r;
    n -= size_t(r);
  }
  return true;
}

bool WriteAll(int fd, const unsigned char* data, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, data, n);
    if (w <= 0) return false;
    data += w;
    n -= size_t(w);
  }
  return true;
}

// The user's key: read when its file is ours, a regular file, not a link and
// readable by nobody else; made when there is none (create only, so two
// tools starting together cannot each make their own).
std::optional<Key> LoadOrCreateKey(bool create) {
  if (sodium_init() < 0) return std::nullopt;
  const QByteArray path = QFile::encodeName(SecretKeyPath());
  Key key{};
  int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0 && create) {
    QDir().mkpath(QFileInfo(SecretKeyPath()).absolutePath());
    fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      randombytes_buf(key.data(), key.size());
      bool ok = WriteAll(fd, key.data(), key.size()) && ::fsync(fd) == 0;
      ::close(fd);
      if (ok) return key;
      ::unlink(path.constData());
      sodium_memzero(key.data(), key.size());
      return std::nullopt;
    }
    // Made by someone else meanwhile: read theirs.
    fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  }
  if (fd < 0) return std::nullopt;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::getuid() &&
            (st.st_mode & 077) == 0 && st.st_size == off_t(key.size()) &&
            ReadAll(fd, key.data(), key.size());
  ::close(fd);
  if (!ok) return std::nullopt;
  return key;
}

}  // namespace

QString SecretKeyPath() {
  if (!KeyPathOverride().isEmpty()) return KeyPathOverride();
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
         QStringLiteral("/dovemark/secret.key");
}

void SetSecretKeyPathForTesting(const QString& path) { KeyPathOverride() = path; }

QString ReadSecret(QSettings* settings, const QString& key) {
  const QString stored = settings->value(key).toString();
  if (!stored.startsWith(QLatin1String(kSealedPrefix))) return stored;
  const QByteArray sealed =
      QByteArray::fromBase64(stored.mid(int(sizeof kSealedPrefix) - 1).toLatin1());
  constexpr size_t kNonce = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
  constexpr size_t kTag = crypto_aead_xchacha20poly1305_ietf_ABYTES;
  if (size_t(sealed.size()) < kNonce + kTag) return {};
  std::optional<Key> k = LoadOrCreateKey(false);
  if (!k) return {};
  const QByteArray ad = key.toUtf8();
  const auto* in = reinterpret_cast<const unsigned char*>(sealed.constData());
  QByteArray plain(sealed.size() - int(kNonce + kTag), '\0');
  unsigned long long plainLength = 0;
  int r = crypto_aead_xchacha20poly1305_ietf_decrypt(
      reinterpret_cast<unsigned char*>(plain.data()), &plainLength, nullptr, in + kNonce,
      sealed.size() - kNonce, reinterpret_cast<const unsigned char*>(ad.constData()),
      size_t(ad.size()), in, k->data());
  sodium_memzero(k->data(), k->size());
  if (r != 0) return {};
  QString value = QString::fromUtf8(plain.constData(), int(plainLength));
  sodium_memzero(plain.data(), size_t(plain.size()));
  return value;
}

void WriteSecret(QSettings* settings, const QString& key, const QString& value) {
  std::optional<Key> k = LoadOrCreateKey(true);
  if (!k) {
    settings->remove(key);
    return;
  }
  constexpr size_t kNonce = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
  constexpr size_t kTag = crypto_aead_xchacha20poly1305_ietf_ABYTES;
  QByteArray plain = value.toUtf8();
  const QByteArray ad = key.toUtf8();
  QByteArray sealed(int(kNonce) + plain.size() + int(kTag), '\0');
  auto* out = reinterpret_cast<unsigned char*>(sealed.data());
  randombytes_buf(out, kNonce);
  unsigned long long sealedLength = 0;
  crypto_aead_xchacha20poly1305_ietf_encrypt(
      out + kNonce, &sealedLength, reinterpret_cast<const unsigned char*>(plain.constData()),
      size_t(plain.size()), reinterpret_cast<const unsigned char*>(ad.constData()),
      size_t(ad.size()), nullptr, out, k->data());
  sodium_memzero(k->data(), k->size());
  sodium_memzero(plain.data(), size_t(plain.size()));
  settings->setValue(key, QString::fromLatin1(kSealedPrefix) +
                              QString::fromLatin1(sealed.toBase64()));
}

}  // namespace pages
