#include "PageSupport.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QSettings>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTextEdit>

#include "PortForm.h"
#include "SecretSettings.h"
#include "WorkController.h"

namespace pages {
namespace {

// A delegate does what the row style sheet would, without restyling each
// list (which costs start-up time on pages with many lists).
class PopupRowDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(qMax(size.height(), 30));
    return size;
  }
};

// A secret field's stored value that could not be opened, as read; saving
// writes it back unchanged unless a new value was typed.
const char kUnopenedSecret[] = "unopenedSecret";

}  // namespace

void UseListRowStyle(QComboBox* combo) {
  combo->setView(new QListView(combo));
  combo->setItemDelegate(new PopupRowDelegate(combo));
}

void UseListRowStyle(std::initializer_list<QComboBox*> combos) {
  for (QComboBox* combo : combos) UseListRowStyle(combo);
}

void TieAccessibleName(std::initializer_list<QWidget*> inputs) {
  for (QWidget* input : inputs) {
    // Qt looks for the label among the input's siblings.
    auto* label = new QLabel(input->parentWidget());
    label->setTextFormat(Qt::PlainText);
    // "&&" is a plain "&": not a shortcut marker, and not dropped from what
    // the screen reader says.
    label->setText(input->accessibleName().replace(QLatin1Char('&'), QLatin1String("&&")));
    label->setBuddy(input);
    label->hide();
  }
}

int32_t ParseInt32(const QString& text, int base) {
  bool ok = false;
  // toInt takes blanks around the number and a leading sign, and fails on
  // anything else or on values beyond 32 bits.
  int value = text.toInt(&ok, base);
  return ok ? int32_t(value) : 0;
}

void MakeSecretField(QLineEdit* edit) { edit->setEchoMode(QLineEdit::PasswordEchoOnEdit); }

void LoadFields(QSettings* settings, const std::vector<SettingsField>& fields) {
  for (const SettingsField& f : fields) {
    const QString key = QString::fromLatin1(f.key);
    if (auto* edit = qobject_cast<QLineEdit*>(f.widget)) {
      if (f.secret) {
        bool opened = true;
        edit->setText(settings->contains(key) ? ReadSecret(settings, key, &opened)
                                              : f.defaultValue.toString());
        edit->setProperty(kUnopenedSecret, opened ? QVariant() : settings->value(key));
      } else {
        edit->setText(settings->value(key, f.defaultValue).toString());
      }
    } else if (auto* button = qobject_cast<QAbstractButton*>(f.widget)) {
      button->setChecked(settings->value(key, f.defaultValue).toBool());
    } else if (auto* combo = qobject_cast<QComboBox*>(f.widget)) {
      if (combo->isEditable()) {
        combo->setCurrentText(settings->value(key, f.defaultValue).toString());
      } else if (f.storeText) {
        // A text that matches no item leaves the selection as it was.
        int index = combo->findText(settings->value(key, f.defaultValue).toString());
        if (index >= 0) combo->setCurrentIndex(index);
      } else {
        // An index outside the items leaves no current item.
        int index = settings->value(key, f.defaultValue).toInt();
        combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
      }
    } else if (auto* spin = qobject_cast<QSpinBox*>(f.widget)) {
      spin->setValue(settings->value(key, f.defaultValue).toInt());
    } else if (auto* dspin = qobject_cast<QDoubleSpinBox*>(f.widget)) {
      dspin->setValue(settings->value(key, f.defaultValue).toDouble());
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(f.widget)) {
      plain->setPlainText(settings->value(key, f.defaultValue).toString());
    } else if (auto* text = qobject_cast<QTextEdit*>(f.widget)) {
      text->setPlainText(settings->value(key, f.defaultValue).toString());
    }
  }
}

void SaveFields(QSettings* settings, const std::vector<SettingsField>& fields) {
  for (const SettingsField& f : fields) {
    const QString key = QString::fromLatin1(f.key);
    if (auto* edit = qobject_cast<QLineEdit*>(f.widget)) {
      if (f.secret) {
        const QVariant unopened = edit->property(kUnopenedSecret);
        if (unopened.isValid() && edit->text().isEmpty()) {
          settings->setValue(key, unopened);
        } else if (WriteSecret(settings, key, edit->text())) {
          edit->setProperty(kUnopenedSecret, QVariant());
        }
        // Without a usable key the store keeps what it held under the key:
        // a secret is never stored in clear.
      } else {
        settings->setValue(key, edit->text());
      }
    } else if (auto* button = qobject_cast<QAbstractButton*>(f.widget)) {
      settings->setValue(key, button->isChecked());
    } else if (auto* combo = qobject_cast<QComboBox*>(f.widget)) {
      if (combo->isEditable() || f.storeText) {
        settings->setValue(key, combo->currentText());
      } else {
        settings->setValue(key, combo->currentIndex());
      }
    } else if (auto* spin = qobject_cast<QSpinBox*>(f.widget)) {
      settings->setValue(key, spin->value());
    } else if (auto* dspin = qobject_cast<QDoubleSpinBox*>(f.widget)) {
      settings->setValue(key, dspin->value());
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(f.widget)) {
      settings->setValue(key, plain->toPlainText());
    } else if (auto* text = qobject_cast<QTextEdit*>(f.widget)) {
      settings->setValue(key, text->toPlainText());
    }
  }
}

PageCommandBuffer::PageCommandBuffer(uint32_t capacity) : port_(capacity) { holder_.SetIO(&port_); }

PageCommandBuffer::~PageCommandBuffer() { holder_.SetIO(nullptr); }

bool PageCommandBuffer::Append(const QByteArray& bytes) {
  return holder_.WriteCommand(reinterpret_cast<const uint8_t*>(bytes.constData()),
                              size_t(bytes.size()));
}

QByteArray PageCommandBuffer::Bytes() const {
  auto& port = const_cast<ZukMemoryIO&>(port_);
  const uint8_t* data = port.GetDataPointer();
  return data ? QByteArray(reinterpret_cast<const char*>(data), int(port.GetDataLength()))
              : QByteArray();
}

void SendToPrinter(const QByteArray& bytes) {
  emit g_workController->doWriteData(g_portForm->getPortConfiguration(), bytes);
}

}  // namespace pages
