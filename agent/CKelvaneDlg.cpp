/*
 * Builds the agent's fixed-size window by hand in dialog units and wires its buttons and
 * context-menu action. m_text and m_status hold what the controls show, and UpdateControls copies
 * them in. Button work goes through jobs_, so print calls run on the queue's thread while this
 * dialog keeps handling events.
 */
#include "CKelvaneDlg.h"

#include "CAboutDlg.h"
#include "DialogUnits.h"
#include "PrintJob.h"

#include <QAction>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

CKelvaneDlg::CKelvaneDlg(QWidget* parent)
    : QDialog(parent),
      m_text(QStringLiteral("Hi there, Welcome to Pelko Agent App!!")),
      m_status(QStringLiteral("Thermal print")) {
  setWindowTitle(QStringLiteral("Pelko App Agent v5.1"));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setWindowIcon(AgentIcon());
  // Set before DialogUnits measures it; every size below scales with this font.
  setFont(QFont(QStringLiteral("Calibri Light"), 9, QFont::Light));
  DialogUnits du(this);
  setFixedSize(du.Size(360, 159));

  auto* contentBox = new QGroupBox(QStringLiteral("Thermal Printer content"), this);
  contentBox->setGeometry(du.Rect(9, 7, 279, 111));
  auto* buttonBox = new QGroupBox(this);
  buttonBox->setGeometry(du.Rect(293, 7, 60, 111));

  content_ = new QPlainTextEdit(this);
  content_->setObjectName(QStringLiteral("content"));
  content_->setGeometry(du.Rect(16, 22, 264, 74));
  content_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Tab moves the focus instead of inserting a tab, so the keyboard can reach the buttons.
  content_->setTabChangesFocus(true);

  status_ = new QLineEdit(this);
  status_->setObjectName(QStringLiteral("status"));
  status_->setGeometry(du.Rect(16, 97, 260, 14));
  status_->setReadOnly(true);

  auto* openDrawer = new QPushButton(QStringLiteral("Open Drawer"), this);
  openDrawer->setObjectName(QStringLiteral("openDrawer"));
  du.PlaceButton(openDrawer, 299, 53, 46, 21);
  // Not auto-default, so no button takes Enter as the dialog's default and Enter reaches
  // keyPressEvent.
  openDrawer->setAutoDefault(false);
  connect(openDrawer, &QPushButton::clicked, this, &CKelvaneDlg::OnOpenDrawer);

  auto* testReceipt = new QPushButton(QStringLiteral("Test Receipt"), this);
  testReceipt->setObjectName(QStringLiteral("testReceipt"));
  du.PlaceButton(testReceipt, 299, 93, 46, 20);
  testReceipt->setAutoDefault(false);
  connect(testReceipt, &QPushButton::clicked, this, &CKelvaneDlg::OnTestReceipt);

  // Linux window managers keep their window menus to themselves: the about
  // item lives in the dialog's own context menu instead.
  auto* separator = new QAction(this);
  separator->setSeparator(true);
  auto* about = new QAction(QStringLiteral("Pelko Thermal Printer Application"), this);
  about->setObjectName(QStringLiteral("about"));
  connect(about, &QAction::triggered, this, &CKelvaneDlg::OnAbout);
  addAction(separator);
  addAction(about);
  // A right click shows the dialog's actions, the about item among them.
  setContextMenuPolicy(Qt::ActionsContextMenu);

  UpdateControls();
  content_->setFocus();
}

CKelvaneDlg::~CKelvaneDlg() = default;

void CKelvaneDlg::SetStatusText(const QString& text) {
  m_status = text;
  UpdateControls();
}

void CKelvaneDlg::ShowNotice(const QString& text) {
  content_->setPlainText(m_text + QStringLiteral("\n\n") + text);
}

void CKelvaneDlg::UpdateControls() {
  content_->setPlainText(m_text);
  status_->setText(m_status);
}

void CKelvaneDlg::OnTestReceipt() {
  // The text is copied now, with a closing tag appended, so the job prints what the dialog held at
  // the click.
  std::string markup = m_text.toStdString() + " </line>";
  jobs_.Post([markup] { PrintReceipt(markup); });
}

void CKelvaneDlg::OnOpenDrawer() {
  jobs_.Post([] { OpenCashDrawer(); });
  // Refills the controls from the members, which also removes any notice.
  UpdateControls();
}

void CKelvaneDlg::OnAbout() {
  CAboutDlg about(this);
  // Runs modally on the GUI thread; its event loop still shows boxes that jobs queue.
  about.exec();
}

void CKelvaneDlg::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // A focused button takes Enter; anywhere else Enter prints a test
    // receipt, and it never closes the dialog.
    if (auto* button = qobject_cast<QPushButton*>(focusWidget())) {
      button->click();
    } else {
      OnTestReceipt();
    }
    return;
  }
  // Every other key, Escape included, keeps QDialog's handling.
  QDialog::keyPressEvent(event);
}
