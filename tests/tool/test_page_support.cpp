// What every settings page shares: number fields, the field table behind
// loadSettings/saveSettings, sealed secrets and the page command buffer.
#include "PageSupport.h"
#include "SecretSettings.h"
#include "TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Going by these cases, surrounding spaces and one leading sign are accepted, while empty text,
// trailing junk, a decimal point, a value past INT32_MAX such as 2147483648, a 0x prefix in base
// 10 or a digit outside the base all give 0.
TEST(PageNumbers, ParseLikeTheTypedFieldsDo) {
  struct {
    const char* text;
    int base;
    int32_t value;
  } cases[] = {
      {"42", 10, 42},          {"  -7 ", 10, -7},      {"+9", 10, 9},
      {"", 10, 0},             {"12a", 10, 0},         {"1.5", 10, 0},
      {"2147483647", 10, INT32_MAX}, {"-2147483648", 10, INT32_MIN},
      {"2147483648", 10, 0},   {"ff", 16, 255},        {"-1A", 16, -26},
      {"0x1A", 10, 0},         {"g1", 16, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pages::ParseInt32(QString::fromUtf8(c.text), c.base), c.value) << c.text;
  }
}

// Six widgets, one of each kind the field table covers, bound to keys in an INI file inside a
// temporary directory, with the secret key path pointed into that directory too.
class PageFields : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before any field seals or opens a secret, so the key the tests use lives in the
    // temporary directory, where later tests stat and chmod it.
    pages::SetSecretKeyPathForTesting(QString::fromStdString(dir / "keys/secret.key"));
    combo.addItems({"a", "b", "c"});
    // Entries take a key, a widget and a default, then a flag that seals the value (the secret
    // row) and a flag that stores a combo's text instead of its index (the comboText row, checked
    // below as comboText=x in the file).
    fields = {{"Page/edit", &edit, "default text"},
              {"Page/secret", &secret, "90817263", true},
              {"Page/check", &check, true},
              {"Page/combo", &combo, 1},
              {"Page/comboText", &comboText, "y", false, true},
              {"Page/spin", &spin, 5}};
    comboText.addItems({"x", "y", "z"});
  }
  // Each call opens a new QSettings on the same file, so a store opened after another has been
  // destroyed sees what that one wrote.
  QSettings Store() {
    return QSettings(QString::fromStdString(dir / "store.conf"), QSettings::IniFormat);
  }

  testsupport::TempDir dir;
  QLineEdit edit, secret;
  QCheckBox check;
  QComboBox combo, comboText;
  QSpinBox spin;
  std::vector<pages::SettingsField> fields;
};

// The file holds nothing yet, so every widget takes its entry's default: the combo by index 1,
// comboText by finding the text y.
TEST_F(PageFields, AbsentKeysGiveTheDefaults) {
  QSettings s = Store();
  pages::LoadFields(&s, fields);
  EXPECT_EQ(edit.text(), "default text");
  EXPECT_EQ(secret.text(), "90817263");
  EXPECT_TRUE(check.isChecked());
  EXPECT_EQ(combo.currentIndex(), 1);
  EXPECT_EQ(comboText.currentText(), "y");
  EXPECT_EQ(spin.value(), 5);
}

TEST_F(PageFields, WhatIsSavedLoadsBackAndTheSecretIsNeverInClear) {
  {
    // This QSettings is destroyed at the end of the block, which writes its values to the file
    // before the raw bytes are read below.
    QSettings s = Store();
    edit.setText("shop");
    secret.setText("pa55-word");
    check.setChecked(false);
    combo.setCurrentIndex(2);
    comboText.setCurrentIndex(0);
    spin.setValue(17);
    pages::SaveFields(&s, fields);
  }
  QFile file(QString::fromStdString(dir / "store.conf"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QByteArray stored = file.readAll();
  // Reading the raw file shows the secret is stored sealed, while comboText is stored as its text
  // x rather than its index 0.
  EXPECT_FALSE(stored.contains("pa55-word")) << stored.constData();
  EXPECT_TRUE(stored.contains("comboText=x")) << stored.constData();

  QLineEdit edit2, secret2;
  QCheckBox check2;
  QComboBox combo2, comboText2;
  QSpinBox spin2;
  combo2.addItems({"a", "b", "c"});
  comboText2.addItems({"x", "y", "z"});
  // A second set of widgets with different defaults, so each value read back can only have come
  // from the store.
  std::vector<pages::SettingsField> again = {{"Page/edit", &edit2, ""},
                                             {"Page/secret", &secret2, "", true},
                                             {"Page/check", &check2, true},
                                             {"Page/combo", &combo2, 0},
                                             {"Page/comboText", &comboText2, "y", false, true},
                                             {"Page/spin", &spin2, 0}};
  QSettings s = Store();
  pages::LoadFields(&s, again);
  EXPECT_EQ(edit2.text(), "shop");
  EXPECT_EQ(secret2.text(), "pa55-word");
  EXPECT_FALSE(check2.isChecked());
  EXPECT_EQ(combo2.currentIndex(), 2);
  EXPECT_EQ(comboText2.currentText(), "x");
  EXPECT_EQ(spin2.value(), 17);

  // The first seal creates the key file with read and write for its owner only, mode 0600.
  struct stat st {};
  ASSERT_EQ(stat((dir / "keys/secret.key").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// Stored values that match nothing: index 7 of three items leaves the combo with no selection, an
// unknown text leaves comboText on z as it was, and an unsealed secret is shown as typed.
TEST_F(PageFields, StoredValuesOutsideTheItemsAndPlainSecrets) {
  QSettings s = Store();
  s.setValue("Page/combo", 7);
  s.setValue("Page/comboText", "no such item");
  s.setValue("Page/secret", "typed by hand");
  comboText.setCurrentIndex(2);
  pages::LoadFields(&s, fields);
  EXPECT_EQ(combo.currentIndex(), -1);
  EXPECT_EQ(comboText.currentText(), "z");
  EXPECT_EQ(secret.text(), "typed by hand");
}

// Copying a sealed value under another key does not make it readable there, so a seal opens only
// under the key name it was written for.
TEST_F(PageFields, ASealedValueOpensOnlyUnderItsOwnKey) {
  QSettings s = Store();
  pages::WriteSecret(&s, "Page/a", "only for a");
  s.setValue("Page/b", s.value("Page/a"));
  EXPECT_EQ(pages::ReadSecret(&s, "Page/a"), "only for a");
  EXPECT_EQ(pages::ReadSecret(&s, "Page/b"), "");
  // Another user's key (here: a new one) opens nothing.
  pages::SetSecretKeyPathForTesting(QString::fromStdString(dir / "other.key"));
  EXPECT_EQ(pages::ReadSecret(&s, "Page/a"), "");
}

// A key file others can read is refused: reads return empty with opened false and a problem text
// naming mode 0644, and writes return false without storing the secret in clear or touching the
// file.
TEST_F(PageFields, AKeyFileOthersCanReadIsNotUsedNorReplaced) {
  QSettings s = Store();
  ASSERT_TRUE(pages::WriteSecret(&s, "Page/a", "x"));
  const QString sealed = s.value("Page/a").toString();
  const std::string key = dir / "keys/secret.key";
  ASSERT_EQ(chmod(key.c_str(), 0644), 0);
  const std::string keyBytes = testsupport::ReadFile(key);
  bool opened = true;
  EXPECT_EQ(pages::ReadSecret(&s, "Page/a", &opened), "");
  EXPECT_FALSE(opened);
  EXPECT_TRUE(pages::SecretKeyProblem().contains("0644")) << pages::SecretKeyProblem().toStdString();
  // Nor is a secret stored in clear for want of a key: the sealed one stays.
  EXPECT_FALSE(pages::WriteSecret(&s, "Page/a", "still secret"));
  EXPECT_EQ(s.value("Page/a").toString(), sealed);
  EXPECT_EQ(testsupport::ReadFile(key), keyBytes);
  struct stat st {};
  ASSERT_EQ(stat(key.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u) << "the key file is left as it is";
}

// A secret field whose sealed value cannot be opened shows empty and saves
// the stored text back as it was, unless a new value is typed.
TEST_F(PageFields, AnUnopenedSecretIsWrittenBackAsReadUnlessRetyped) {
  // A stored value in sealed form that does not open under the test key.
  const QString damaged = "sealed1:dGhpcyBpcyBub3QgYSBzZWFsZWQgdmFsdWUgYXQgYWxs";
  // Both rounds start from the same stored value; the first leaves the field empty and the second
  // types a new secret.
  for (const QString& typed : {QString(), QString("retyped")}) {
    SCOPED_TRACE(typed.toStdString());
    QSettings s = Store();
    s.setValue("Page/secret", damaged);
    pages::LoadFields(&s, fields);
    EXPECT_EQ(secret.text(), "");
    secret.setText(typed);
    pages::SaveFields(&s, fields);
    if (typed.isEmpty()) {
      EXPECT_EQ(s.value("Page/secret").toString(), damaged);
    } else {
      EXPECT_NE(s.value("Page/secret").toString(), damaged);
      EXPECT_EQ(pages::ReadSecret(&s, "Page/secret"), typed);
    }
  }
}

// Eight bytes of room: after the three-byte command a six-byte one would make nine, so it is
// refused whole, and the five-byte one that follows still fits exactly.
TEST(PageCommandBuffer, TakesWholeCommandsOnlyAndKeepsTrying) {
  pages::PageCommandBuffer buffer(8);
  EXPECT_TRUE(buffer.Append(QByteArray("\x1f\x28\x41", 3)));
  EXPECT_FALSE(buffer.Append(QByteArray(6, 'x')));  // would not fit whole
  EXPECT_TRUE(buffer.Append(QByteArray("abcde", 5)));
  EXPECT_EQ(buffer.Bytes(), QByteArray("\x1f\x28\x41" "abcde", 8));
}

}  // namespace
