#include "SettingsFileChecks.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace settingsfile {
namespace {

QString Tr(const char* text) { return QCoreApplication::translate("SettingsFile", text); }

QString ErrnoText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Makes the folder and every missing folder above it, as QSettings does
// before writing; the errno of the first step that fails, with the folder
// it failed on.
int MakeFolders(const QByteArray& folder, QByteArray* failedAt) {
  for (int slash = folder.indexOf('/', 1); ; slash = folder.indexOf('/', slash + 1)) {
    const QByteArray part = slash < 0 ? folder : folder.left(slash);
    struct stat st {};
    if (::stat(part.constData(), &st) == 0) {
      if (!S_ISDIR(st.st_mode)) {
        *failedAt = part;
        return ENOTDIR;
      }
    } else if (::mkdir(part.constData(), 0700) != 0 && errno != EEXIST) {
      *failedAt = part;
      return errno;
    }
    if (slash < 0) return 0;
  }
}

// Why a file at path could not be written now; empty when nothing stops it.
QString ProbeWrite(const QString& path) {
  const QString folder = QFileInfo(path).absolutePath();
  QByteArray failedAt;
  if (int error = MakeFolders(QFile::encodeName(folder), &failedAt)) {
    const QString at = QFile::decodeName(failedAt);
    if (error == ENOTDIR)
      return Tr("its folder %1 cannot be made: %2 is a file, not a folder").arg(folder, at);
    return Tr("its folder %1 cannot be made (%2)").arg(folder, ErrnoText(error));
  }
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode))
    return Tr("it is a folder, not a file");
  // QSettings writes a new file beside the old one and renames it.
  QByteArray probe = QFile::encodeName(folder) + "/.dovemark-write-XXXXXX";
  int fd = ::mkstemp(probe.data());
  if (fd < 0) return Tr("its folder %1 cannot be written to (%2)").arg(folder, ErrnoText(errno));
  ::close(fd);
  ::unlink(probe.constData());
  return {};
}

}  // namespace

QString KeepUnreadableCopy(QSettings* settings, bool* copyFailed) {
  *copyFailed = false;
  // Qt parses each section when it is first read and records a section it
  // cannot parse as a format error.
  (void)settings->allKeys();
  if (settings->status() != QSettings::FormatError) return {};
  const QString file = settings->fileName();
  QString copy = file + QStringLiteral(".unreadable");
  if (QFileInfo::exists(copy))
    copy += QLatin1Char('-') +
            QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
  if (!QFile::copy(file, copy)) {
    *copyFailed = true;
    return {};
  }
  return copy;
}

QString WriteProblem(QSettings* settings) {
  const QSettings::Status status = settings->status();
  if (status == QSettings::NoError) return {};
  // QSettings keeps only its first error: a file that could not be read in
  // full at start hides a failed write, so the folder is tried again.
  const QString why = ProbeWrite(settings->fileName());
  if (status == QSettings::AccessError && why.isEmpty()) return Tr("it could not be written");
  return why;
}

}  // namespace settingsfile
