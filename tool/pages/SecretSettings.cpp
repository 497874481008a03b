#include "SecretSettings.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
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

// Why the last attempt to make a missing key file failed; cleared once a
// key is had.
QString& CreateFailure() {
  static QString why;
  return why;
}

QString Tr(const char* text) { return QCoreApplication::translate("SecretSettings", text); }

QString ErrnoText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

bool ReadAll(int fd, unsigned char* out, size_t n) {
  while (n > 0) {
    ssize_t r = ::read(fd, out, n);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    out += r;
    n -= size_t(r);
  }
  return true;
}

bool WriteAll(int fd, const unsigned char* data, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, data, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    data += w;
    n -= size_t(w);
  }
  return true;
}

// What is wrong with a key file of this status; empty when nothing is.
QString StatusProblem(const struct stat& st) {
  if (S_ISLNK(st.st_mode)) return Tr("it is a symbolic link, not a regular file");
  if (S_ISDIR(st.st_mode)) return Tr("it is a folder, not a regular file");
  if (!S_ISREG(st.st_mode)) return Tr("it is not a regular file");
  if (st.st_uid != ::getuid()) return Tr("it belongs to another user (user id %1)").arg(st.st_uid);
  if ((st.st_mode & 077) != 0)
    return Tr("other users can read or change it (its mode is %1; it must be 0600)")
        .arg(QStringLiteral("0%1").arg(st.st_mode & 0777, 3, 8, QLatin1Char('0')));
  if (st.st_size != off_t(sizeof(Key)))
    return Tr("it holds %1 bytes instead of %2").arg(qlonglong(st.st_size)).arg(sizeof(Key));
  return {};
}

struct KeyFile {
  enum State { Usable, Missing, Unusable } state = Missing;
  QString problem;  // when Unusable
  Key key{};
};

// Reads the key file without following a link and without changing it.
KeyFile ReadKeyFile(const QByteArray& path) {
  KeyFile result;
  struct stat st {};
  if (::lstat(path.constData(), &st) != 0) {
    if (errno == ENOENT) return result;
    result.state = KeyFile::Unusable;
    result.problem = Tr("it cannot be reached (%1)").arg(ErrnoText(errno));
    return result;
  }
  result.state = KeyFile::Unusable;
  result.problem = StatusProblem(st);
  if (!result.problem.isEmpty()) return result;
  // Non-blocking: should a pipe take its place meanwhile, the open does not
  // wait for a writer.
  int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT) {
      result.state = KeyFile::Missing;
      return result;
    }
    result.problem = errno == ELOOP ? Tr("it is a symbolic link, not a regular file")
                                    : Tr("it cannot be read (%1)").arg(ErrnoText(errno));
    return result;
  }
  // What was opened is checked again: it may have been replaced meanwhile.
  if (::fstat(fd, &st) != 0) {
    result.problem = Tr("it cannot be read (%1)").arg(ErrnoText(errno));
  } else {
    result.problem = StatusProblem(st);
    if (result.problem.isEmpty() && !ReadAll(fd, result.key.data(), result.key.size()))
      result.problem = Tr("it cannot be read in full");
  }
  ::close(fd);
  if (!result.problem.isEmpty()) {
    sodium_memzero(result.key.data(), result.key.size());
    return result;
  }
  result.state = KeyFile::Usable;
  return result;
}

// The user's key when its file can be used. A missing file is made when
// create is set (create only, so two tools starting together cannot each
// make their own); a file that is there is never touched.
std::optional<Key> LoadOrCreateKey(bool create) {
  if (sodium_init() < 0) return std::nullopt;
  const QByteArray path = QFile::encodeName(SecretKeyPath());
  KeyFile file = ReadKeyFile(path);
  if (file.state == KeyFile::Missing && create) {
    QDir().mkpath(QFileInfo(SecretKeyPath()).absolutePath());
    int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      Key key{};
      randombytes_buf(key.data(), key.size());
      bool ok = WriteAll(fd, key.data(), key.size()) && ::fsync(fd) == 0;
      const int error = errno;
      ::close(fd);
      if (ok) {
        CreateFailure().clear();
        return key;
      }
      // Only the file made here, half written, is removed.
      ::unlink(path.constData());
      sodium_memzero(key.data(), key.size());
      CreateFailure() = Tr("it could not be written (%1)").arg(ErrnoText(error));
      return std::nullopt;
    }
    if (errno != EEXIST) {
      CreateFailure() = Tr("it is missing and could not be made (%1)").arg(ErrnoText(errno));
      return std::nullopt;
    }
    // Made by someone else meanwhile: read theirs.
    file = ReadKeyFile(path);
  }
  if (file.state != KeyFile::Usable) return std::nullopt;
  CreateFailure().clear();
  return file.key;
}

}  // namespace

QString SecretKeyPath() {
  if (!KeyPathOverride().isEmpty()) return KeyPathOverride();
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
         QStringLiteral("/dovemark/secret.key");
}

void SetSecretKeyPathForTesting(const QString& path) {
  KeyPathOverride() = path;
  CreateFailure().clear();
}

QString SecretKeyProblem() {
  KeyFile file = ReadKeyFile(QFile::encodeName(SecretKeyPath()));
  sodium_memzero(file.key.data(), file.key.size());
  switch (file.state) {
    case KeyFile::Usable:
      return {};
    case KeyFile::Missing:
      return CreateFailure();
    case KeyFile::Unusable:
      break;
  }
  return file.problem;
}

QString ReadSecret(QSettings* settings, const QString& key, bool* opened) {
  if (opened) *opened = false;
  const QVariant raw = settings->value(key);
  // A list or another typed value is neither plain text nor sealed: it is
  // left for the caller to keep as it is.
  if (raw.isValid() && raw.type() != QVariant::String) return {};
  const QString stored = raw.toString();
  if (!stored.startsWith(QLatin1String(kSealedPrefix))) {
    if (opened) *opened = true;
    return stored;
  }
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
  if (opened) *opened = true;
  return value;
}

bool WriteSecret(QSettings* settings, const QString& key, const QString& value) {
  std::optional<Key> k = LoadOrCreateKey(true);
  if (!k) return false;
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
  return true;
}

}  // namespace pages
