#pragma once
// The probes' shared signal: one line on standard output the first time the
// event loop is about to wait (the window is shown and everything queued at
// start-up is done), then the window closes.
#include <QAbstractEventDispatcher>
#include <QWidget>

#include <memory>
#include <unistd.h>

inline void SignalIdleThenClose(QWidget& window) {
  auto* dispatcher = QAbstractEventDispatcher::instance();
  auto connection = std::make_shared<QMetaObject::Connection>();
  auto onIdle = [&window, connection] {
    QObject::disconnect(*connection);
    static const char line[] = "idle\n";
    (void)!::write(1, line, sizeof line - 1);
    window.close();
  };
  *connection = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, onIdle);
}
