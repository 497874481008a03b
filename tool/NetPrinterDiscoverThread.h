#pragma once
#include <QString>
#include <QThread>

#include <atomic>
#include <cstdint>

// Runs the library's network printer discovery off the GUI thread and
// reports every answer as a signal.
class NetPrinterDiscoverThread : public QThread {
  Q_OBJECT

 public:
  // The discovery time-out handed to the library.
  static constexpr uint32_t kDiscoverTimeoutMs = 3000;

  // The library's callback: local address, hardware address, printer
  // address, printer name, user data.
  using FoundCallback = void (*)(const char*, const char*, const char*, const char*, void*);
  // Searches until the time-out or until *stopFlag turns non-zero, calling
  // found for every answer.
  using DiscoverFunction = void (*)(uint32_t timeoutMs, std::atomic<int32_t>* stopFlag,
                                    FoundCallback found, void* user);

  // Written by the GUI thread, read by the library's discovery loop.
  std::atomic<int32_t> stopFlag{0};

  // The library's discovery unless replaced (tests use a fake network).
  static void setDiscoverFunction(DiscoverFunction discover);

 signals:
  void netPrinterDiscovered(QString local_ip, QString discovered_mac, QString discovered_ip,
                            QString discovered_name);

 protected:
  void run() override;
};

// The callback given to the library; user is the thread object.
void onNetPrinterFound(const char* local_ip, const char* discovered_mac, const char* discovered_ip,
                       const char* discovered_name, void* user);
