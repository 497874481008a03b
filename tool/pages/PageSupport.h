#pragma once
// What every settings page shares: its combo-box popups, how typed numbers
// are read, the table of fields that drives loadSettings and saveSettings,
// and the page command buffer whose bytes go to the worker.
#include <QByteArray>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "commands/ZukIOSettingPackage.h"
#include "port/ZukMemoryIO.h"

class QComboBox;
class QLineEdit;
class QSettings;
class QWidget;

namespace pages {

// Gives the combo box a list view of its own as popup, with rows at least
// 30 pixels high (easy to hit on a touch screen).
void UseListRowStyle(QComboBox* combo);
void UseListRowStyle(std::initializer_list<QComboBox*> combos);

// Ties to each input a label that carries the input's accessible name, so
// that a screen reader says what the input is. Qt on Linux names a
// drop-down list by its current text and ignores its accessible name; the
// one caption it ties to a single input is a label whose buddy the input is
// (not the check box or radio button that captions it on screen; a group
// box's title goes to everything in the group). The label is hidden: the
// page looks as before.
void TieAccessibleName(std::initializer_list<QWidget*> inputs);

// A number typed into a field: a signed 32-bit integer in the given base,
// blanks around it and a leading sign accepted; anything else (empty, other
// characters, a fraction, out of range) counts as 0.
int32_t ParseInt32(const QString& text, int base = 10);

// Masks a secret field except while it is being edited.
void MakeSecretField(QLineEdit* edit);

// One remembered field: its settings key, its widget and the value it takes
// when the key is absent. What is stored follows the widget's kind: a check
// box or radio button its checked state, a combo box its current index (its
// current text when storeText is set; an editable combo box always its
// text), a line edit its text (sealed for the user when secret), a spin box
// its value, a plain text edit its text. A secret whose sealed value cannot
// be opened shows empty and is written back exactly as it was read unless a
// new value is typed into its field.
struct SettingsField {
  const char* key;
  QWidget* widget;
  QVariant defaultValue;
  bool secret = false;
  bool storeText = false;
};

// Reads every field in table order; absent keys give the default.
void LoadFields(QSettings* settings, const std::vector<SettingsField>& fields);
// Writes every field in table order.
void SaveFields(QSettings* settings, const std::vector<SettingsField>& fields);

// The page command buffer: a memory port on the slot's stack with the
// settings holder attached. A command that does not fit whole is not
// appended; the slot sends whatever the buffer holds.
class PageCommandBuffer {
 public:
  explicit PageCommandBuffer(uint32_t capacity = 4096);
  ~PageCommandBuffer();
  PageCommandBuffer(const PageCommandBuffer&) = delete;
  PageCommandBuffer& operator=(const PageCommandBuffer&) = delete;

  ZukIOSettingPackage& holder() { return holder_; }
  ZukMemoryIO& port() { return port_; }
  // Appends raw bytes through the holder (10000 ms, as every builder).
  bool Append(const QByteArray& bytes);
  QByteArray Bytes() const;

 private:
  ZukMemoryIO port_;
  ZukIOSettingPackage holder_;
};

// Hands the bytes to the worker with the port record of the port form.
void SendToPrinter(const QByteArray& bytes);
// The same, for the whole content of a page command buffer.
inline void SendToPrinter(const PageCommandBuffer& buffer) { SendToPrinter(buffer.Bytes()); }

}  // namespace pages
