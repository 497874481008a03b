// The tool's own files when they are damaged: the key that seals the
// remembered passwords, and the settings store. Whatever the user did not
// change survives a start and a close byte for byte, and the user is told
// which file is wrong and why.
#include "MainForm.h"
#include "ModalDialogs.h"
#include "SecretSettings.h"
#include "ToolTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QSettings>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <random>

#include <sys/stat.h>
#include <unistd.h>

using namespace tooltest;
using testsupport::TempDir;

namespace {

const char kOrganization[] = "com.vantri.dovemarkv3";
const char kApplication[] = "config_dovemark_en_us.h";
const QString kStaPassword = "lineEditWiFiSTAPassword";

// Every sealed line of an INI file as its raw bytes, by "section/key".
using Lines = std::map<std::string, std::string>;
Lines SealedLines(const QString& file) {
  QFile f(file);
  Lines lines;
  if (!f.open(QIODevice::ReadOnly)) return lines;
  std::string section;
  for (const QByteArray& line : f.readAll().split('\n')) {
    if (line.startsWith('[')) section = line.mid(1, line.indexOf(']') - 1).toStdString();
    if (line.contains("sealed1:"))
      lines[section + '/' + line.left(line.indexOf('=')).toStdString()] = line.toStdString();
  }
  return lines;
}

// What a path is, as a test compares it before and after: its kind, mode,
// owner and content (or link target).
std::string Describe(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return "missing";
  std::string what = std::to_string(st.st_mode) + " " + std::to_string(st.st_uid) + " ";
  if (S_ISLNK(st.st_mode)) {
    char target[4096];
    ssize_t n = readlink(path.c_str(), target, sizeof target);
    return what + "-> " + std::string(target, n > 0 ? size_t(n) : 0);
  }
  if (S_ISREG(st.st_mode)) return what + testsupport::ReadFile(path);
  return what;
}

class SettingsFiles : public ::testing::Test {
 protected:
  SettingsFiles() {
    FakeNetwork::Install();
    pages::SetSecretKeyPathForTesting(QString::fromStdString(keyPath));
    QSettings(kOrganization, kApplication).clear();
    ModalDialogs::setShowMessage(
        [this](QWidget*, QMessageBox::Icon icon, const QString& title, const QString& text) {
          EXPECT_EQ(icon, QMessageBox::Warning) << text.toStdString();
          warnings << title + ": " + text;
        });
  }
  ~SettingsFiles() override {
    window.reset();
    ModalDialogs::setShowMessage([](QWidget*, QMessageBox::Icon, const QString& title,
                                    const QString& text) {
      ADD_FAILURE() << "a message box after the test: " << title.toStdString() << ": "
                    << text.toStdString();
    });
    pages::SetSecretKeyPathForTesting(QString());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    QSettings(kOrganization, kApplication).clear();
  }

  void Start() { window = std::make_unique<MainForm>(); }
  // Closes the window as the user does and lets the event loop finish what
  // the close handed it.
  void Close() {
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    window.reset();
  }
  QLineEdit* Field(const QString& name) { return window->findChild<QLineEdit*>(name); }
  static QString StoreFile() { return QSettings(kOrganization, kApplication).fileName(); }

  // A first run that leaves every page's secrets sealed in the store, one
  // of them typed by the user; returns the good key's bytes.
  std::string FirstRun() {
    Start();
    Field(kStaPassword)->setText("pa55-word");
    Close();
    EXPECT_EQ(SealedLines(StoreFile()).size(), 14);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
    return testsupport::ReadFile(keyPath);
  }
  void PutKeyRight(const std::string& key) {
    testsupport::RunCommand("rm -rf '" + keyPath + "'");
    QFile f(QString::fromStdString(keyPath));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(key.data(), qint64(key.size()));
    f.close();
    ASSERT_EQ(chmod(keyPath.c_str(), 0600), 0);
  }

  TempDir dir;
  std::string keyPath = dir / "keys/secret.key";
  std::unique_ptr<MainForm> window;
  QStringList warnings;
};

TEST_F(SettingsFiles, AnUnusableKeyFileIsToldOnceAndLosesNothing) {
  const std::string goodCopy = dir / "elsewhere.key";
  struct Case {
    const char* what;
    std::function<void(const std::string& key)> breakIt;
    const char* reason;
  } cases[] = {
      {"31 bytes",
       [&](const std::string& key) { ASSERT_EQ(truncate(keyPath.c_str(), 31), 0); (void)key; },
       "it holds 31 bytes instead of 32"},
      {"33 bytes",
       [&](const std::string&) {
         QFile f(QString::fromStdString(keyPath));
         ASSERT_TRUE(f.open(QIODevice::Append));
         f.write("x", 1);
       },
       "it holds 33 bytes instead of 32"},
      {"readable by others",
       [&](const std::string&) { ASSERT_EQ(chmod(keyPath.c_str(), 0644), 0); },
       "other users can read or change it (its mode is 0644; it must be 0600)"},
      {"a link to a good key elsewhere",
       [&](const std::string&) {
         ASSERT_EQ(rename(keyPath.c_str(), goodCopy.c_str()), 0);
         ASSERT_EQ(symlink(goodCopy.c_str(), keyPath.c_str()), 0);
       },
       "it is a symbolic link, not a regular file"},
      {"a folder",
       [&](const std::string&) {
         ASSERT_EQ(unlink(keyPath.c_str()), 0);
         ASSERT_EQ(mkdir(keyPath.c_str(), 0700), 0);
       },
       "it is a folder, not a regular file"},
      {"another user's",
       [&](const std::string&) { ASSERT_EQ(chown(keyPath.c_str(), 4321, 4321), 0); },
       "it belongs to another user (user id 4321)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QSettings(kOrganization, kApplication).clear();
    testsupport::RunCommand("rm -rf '" + keyPath + "' '" + goodCopy + "'");
    warnings.clear();
    const std::string key = FirstRun();
    const Lines sealed = SealedLines(StoreFile());
    c.breakIt(key);
    const std::string keyFileBefore = Describe(keyPath);

    Start();
    EXPECT_EQ(Field(kStaPassword)->text(), "") << "nothing opens without the key";
    ASSERT_EQ(warnings.size(), 1) << warnings.join('\n').toStdString();
    EXPECT_TRUE(warnings[0].contains(QString::fromStdString(keyPath) + ": " + c.reason + "."))
        << warnings[0].toStdString();
    EXPECT_TRUE(warnings[0].contains("stay stored")) << warnings[0].toStdString();
    Close();
    EXPECT_EQ(warnings.size(), 1) << "told once a run: " << warnings.join('\n').toStdString();
    EXPECT_EQ(SealedLines(StoreFile()), sealed);
    EXPECT_EQ(Describe(keyPath), keyFileBefore) << "the key file is left as it is";

    PutKeyRight(key);
    warnings.clear();
    Start();
    EXPECT_EQ(Field(kStaPassword)->text(), "pa55-word");
    EXPECT_EQ(Field("lineEditWifiWpaSecretKey")->text(), "90817263");
    Close();
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
  }
}

// Without a usable key a newly typed password cannot be sealed: the old
// sealed value stays rather than the new one going into the store in clear.
TEST_F(SettingsFiles, APasswordTypedWithoutAUsableKeyIsNeverStoredInClear) {
  const std::string key = FirstRun();
  const Lines sealed = SealedLines(StoreFile());
  ASSERT_EQ(chmod(keyPath.c_str(), 0644), 0);
  Start();
  Field(kStaPassword)->setText("typed-while-broken");
  Close();
  QFile store(StoreFile());
  ASSERT_TRUE(store.open(QIODevice::ReadOnly));
  EXPECT_FALSE(store.readAll().contains("typed-while-broken"));
  EXPECT_EQ(SealedLines(StoreFile()), sealed);
  PutKeyRight(key);
  Start();
  EXPECT_EQ(Field(kStaPassword)->text(), "pa55-word");
  Close();
}

// A sealed value cut short (a damaged store) opens as nothing, is written
// back as it was read, and is replaced only by a newly typed value.
TEST_F(SettingsFiles, ADamagedSealedValueIsKeptUntilANewOneIsTyped) {
  FirstRun();
  const std::string staKey = "FrameWiFi/" + kStaPassword.toStdString();
  {
    QSettings store(kOrganization, kApplication);
    const QString sealed = store.value(QString::fromStdString(staKey)).toString();
    ASSERT_TRUE(sealed.startsWith("sealed1:"));
    store.setValue(QString::fromStdString(staKey), sealed.left(sealed.size() / 2));
  }
  const std::string cut = SealedLines(StoreFile())[staKey];

  Start();
  EXPECT_EQ(Field(kStaPassword)->text(), "");
  EXPECT_EQ(Field("lineEditWifiWpaSecretKey")->text(), "90817263") << "the others still open";
  Close();
  // The values that open are sealed anew on every save; the damaged one
  // stays as it was read.
  EXPECT_EQ(SealedLines(StoreFile())[staKey], cut);
  EXPECT_EQ(SealedLines(StoreFile()).size(), 14);
  EXPECT_TRUE(warnings.isEmpty()) << "the key is fine: " << warnings.join('\n').toStdString();

  Start();
  Field(kStaPassword)->setText("new-word");
  Close();
  EXPECT_NE(SealedLines(StoreFile())[staKey], cut);
  Start();
  EXPECT_EQ(Field(kStaPassword)->text(), "new-word");
  Close();
}

// Random bytes as the store: the tool starts on its defaults, keeps the
// file as it was beside it and says where.
TEST_F(SettingsFiles, AStoreOfRandomBytesStartsOnTheDefaultsAndIsKept) {
  std::mt19937 random(16);
  QByteArray bytes;
  for (int i = 0; i < 600; ++i) bytes += char(random() & 0xFF);
  QFileInfo(StoreFile()).absoluteDir().mkpath(".");
  {
    QFile f(StoreFile());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
  }
  Start();
  EXPECT_EQ(Field("lineEditSystemName")->text(), "Printer");
  EXPECT_EQ(Field(kStaPassword)->text(), "90817263");
  ASSERT_EQ(warnings.size(), 1);
  const QString copy = StoreFile() + ".unreadable";
  EXPECT_TRUE(warnings[0].contains(StoreFile())) << warnings[0].toStdString();
  EXPECT_TRUE(warnings[0].contains(copy)) << warnings[0].toStdString();
  QFile kept(copy);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), bytes);
  Close();
  EXPECT_EQ(warnings.size(), 1) << warnings.join('\n').toStdString();
  EXPECT_EQ(SealedLines(StoreFile()).size(), 14) << "the store is whole again";
}

// A store that cannot be written is reported when the window closes, with
// the file and the reason, instead of the changes vanishing unnoticed.
TEST_F(SettingsFiles, AStoreThatCannotBeWrittenIsReportedOnClose) {
  const QString notAFolder = QString::fromStdString(dir / "not-a-folder");
  const QString folder = QString::fromStdString(dir / "config");
  struct Case {
    const char* what;
    QString configRoot;
    std::function<void()> prepare;     // before the start
    std::function<void()> meanwhile;   // while the window is open
    QString reason;
  } cases[] = {
      {"its folder's parent is a file", notAFolder + "/config",
       [&] {
         QFile f(notAFolder);
         ASSERT_TRUE(f.open(QIODevice::WriteOnly));
       },
       [] {},
       "its folder " + notAFolder + "/config/" + kOrganization + " cannot be made: " + notAFolder +
           " is a file, not a folder"},
      {"the store is a folder", folder,
       [&] { ASSERT_TRUE(QDir().mkpath(folder + "/" + kOrganization + "/" + kApplication + ".conf")); },
       [] {}, "it is a folder, not a file"},
      // Unreadable at the start, then made a folder: Qt's first error (the
      // unreadable part) does not hide the failed write.
      {"unreadable, then a folder", folder,
       [&] {
         ASSERT_TRUE(QDir().mkpath(folder + "/" + kOrganization));
         QFile f(folder + "/" + kOrganization + "/" + kApplication + ".conf");
         ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         f.write("[FrameSystem]\nlineEditSystemName=Kept\n\xff\xfe\x01\n");
       },
       [&] {
         const QString store = folder + "/" + kOrganization + "/" + kApplication + ".conf";
         ASSERT_TRUE(QFile::remove(store));
         ASSERT_TRUE(QDir().mkpath(store));
       },
       "it is a folder, not a file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::RunCommand("rm -rf '" + notAFolder.toStdString() + "' '" +
                            folder.toStdString() + "'");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, c.configRoot);
    c.prepare();
    warnings.clear();
    Start();
    EXPECT_EQ(Field("lineEditPrinterManufacturer")->text(), "") << "started on its defaults";
    Field("lineEditPrinterManufacturer")->setText("Acme");
    c.meanwhile();
    const int before = warnings.size();
    Close();
    ASSERT_EQ(warnings.size(), before + 1) << warnings.join('\n').toStdString();
    EXPECT_EQ(warnings.last(), "Settings not saved: Dovemark could not save its settings to " +
                                   StoreFile() + ": " + c.reason +
                                   ".\n\nThe changes of this session are lost; the file keeps "
                                   "what it held before.");
  }
}

}  // namespace
