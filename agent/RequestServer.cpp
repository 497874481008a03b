#include "RequestServer.h"

#include "AgentLog.h"
#include "AgentMessageBox.h"
#include "AgentSettings.h"
#include "BarcodeLabel.h"
#include "CompanionApp.h"
#include "PrintJob.h"
#include "WebSocketFrame.h"
#include "WebSocketHandshake.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <sstream>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr size_t kReceiveSize = 2048;

std::atomic<bool> g_stopListening{false};
std::atomic<int> g_receiveTimeoutMs{kReceiveTimeoutMs};
std::atomic<uint16_t> g_boundPort{0};

// The two sockets shutdown must wake. Only their owner (the listener
// thread) closes them; shutdown only shuts them down, under this lock, so
// it never touches a number that was closed and reused.
std::mutex g_socketMutex;
int g_listenSocket = -1;
int g_connectionSocket = -1;

std::mutex g_exitMutex;
std::function<void(int)> g_exit;

void ExitProgram(int code) {
  std::function<void(int)> exitProgram;
  {
    std::lock_guard<std::mutex> lock(g_exitMutex);
    exitProgram = g_exit;
  }
  if (exitProgram) {
    exitProgram(code);
    return;
  }
  std::fflush(nullptr);
  std::_Exit(code);
}

void SetSocket(int* slot, int value) {
  std::lock_guard<std::mutex> lock(g_socketMutex);
  *slot = value;
}

void CloseSocket(int* slot) {
  int fd;
  {
    std::lock_guard<std::mutex> lock(g_socketMutex);
    fd = *slot;
    *slot = -1;
  }
  if (fd >= 0) ::close(fd);
}

// One receive of at most kReceiveSize bytes into a terminated buffer; the
// count, 0 at the end of the stream or -1 on failure or time-out.
ssize_t ReceiveOnce(int socket, char* buffer) {
  ssize_t n;
  do {
    n = ::recv(socket, buffer, kReceiveSize, 0);
  } while (n < 0 && errno == EINTR);
  buffer[n > 0 ? n : 0] = '\0';
  return n;
}

// A one-character text read as a decimal integer: a digit gives its value,
// anything else 0.
int32_t DigitValue(char c) { return (c >= '0' && c <= '9') ? c - '0' : 0; }

// Formatted extraction of a decimal integer: no digits give 0, values
// beyond 32 bits are held at the limit.
int32_t CountValue(const std::string& text) {
  std::istringstream in(text);
  int32_t value = 0;
  in >> value;
  return value;
}

void PrintRequest(const std::string& payload) {
  if (payload.size() < 13) return;
  std::lock_guard<std::recursive_mutex> lock(PrintLock());
  g_agentSettings.copies = DigitValue(payload[8]);
  g_agentSettings.drawerFlag = DigitValue(payload[11]);
  try {
    PrintReceipt(payload.substr(13));
  } catch (const std::exception&) {
  }
}

void BarcodeRequest(const std::string& payload) {
  try {
    std::string rest = payload.substr(9);
    std::string fields[4];
    const char* tags[4] = {"</count>", "</itemname>", "</skucode>", "</mrp>"};
    for (int i = 0; i < 4; ++i) {
      size_t end = rest.find(tags[i]);
      if (end == std::string::npos) throw std::invalid_argument("closing tag missing");
      fields[i] = rest.substr(0, end);
      rest.erase(0, end + std::strlen(tags[i]));
    }
    std::lock_guard<std::recursive_mutex> lock(PrintLock());
    g_agentSettings.copies = CountValue(fields[0]);
    PrintBarcodeLabel(fields[1], fields[2], fields[3], rest, g_agentSettings.copies);
  } catch (const std::exception&) {
    AgentMessageBox::Show("Invalid Barcode command");
  }
}

void OpenDocumentRequest() {
  // The document is opened by the desktop's opener, with the path as its
  // one argument; no shell reads it.
  QProcess::startDetached(QStringLiteral("xdg-open"),
                          {QString::fromStdString(companion::OpenDocumentPath())});
}

void UploadRequest(const std::string& payload) {
  std::string args = payload.substr(12);
  std::string path = companion::UploaderPath();
  agentlog::Write("OnConnectionReceived1 - uploadblob blob exe path - %s\n", path.c_str());
  agentlog::Write("OnConnectionReceived1 - uploadblob args - %s\n", args.c_str());
  // Split into arguments as a command line is (quotes group), never through
  // a shell.
  QProcess::startDetached(QString::fromStdString(path),
                          QProcess::splitCommand(QString::fromStdString(args)));
}

void Dispatch(const std::string& payload) {
  if (payload.find("<print>") != std::string::npos) {
    PrintRequest(payload);
  } else if (payload.find("<barcode>") != std::string::npos) {
    BarcodeRequest(payload);
  } else if (payload.find("<openhtmlfile>") != std::string::npos) {
    OpenDocumentRequest();
  } else if (payload.find("<uploadblob>") != std::string::npos) {
    UploadRequest(payload);
  }
}

// The handshake, then one frame and its request.
void Serve(int socket) {
  char buffer[kReceiveSize + 1];
  ssize_t n = ReceiveOnce(socket, buffer);
  std::string request(buffer);
  agentlog::Write("OnConnectionReceived1 - Handshake mesage received - %d %s\n", int(n),
                  handshake::ForLog(request).c_str());
  // A client that sends nothing within the time-out is dropped.
  if (n <= 0) return;
  std::string origin;
  if (!handshake::OriginAllowed(request, &origin)) {
    agentlog::Write("OnConnectionReceived1 - request from origin refused - %s\n", origin.c_str());
    return;
  }
  // Without a key this is no WebSocket client: nothing of it is served.
  std::string key;
  if (!handshake::FindKey(request, &key)) {
    agentlog::Write("OnConnectionReceived1 - request without a key refused\n");
    return;
  }
  std::string reply = handshake::Reply(handshake::AcceptText(key),
                                       !g_agentSettings.react_native_desktop);
  ::send(socket, reply.data(), reply.size(), MSG_NOSIGNAL);
  agentlog::Write("OnConnectionReceived1 - Handshake response sent - %s\n", reply.c_str());

  if (g_stopListening.load()) return;
  agentlog::Write("OnConnectionReceived1 - waiting for socket data  \n");
  n = ReceiveOnce(socket, buffer);
  agentlog::Write("OnConnectionReceived1 - socket data received %d \n", int(n));
  if (n <= 0 || buffer[0] == 0) {
    std::printf("Websocket Connection closed...\n");
    return;
  }
  char* text = nullptr;
  int length = DecodeWebSocketFrame(reinterpret_cast<const uint8_t*>(buffer), size_t(n), &text);
  std::unique_ptr<char[]> owned(text);
  if (length <= 2) return;
  std::string payload(text);  // up to its first NUL
  agentlog::Write("OnConnectionReceived1 - command - %s\n", payload.c_str());
  Dispatch(payload);
}

void ShowSetupFailure(const char* format, uint16_t port, int error) {
  char message[512];
  std::snprintf(message, sizeof message, format, int(port), long(error));
  AgentMessageBox::Show(message);
}

}  // namespace

void OnConnectionReceived1(int socket) {
  timeval timeout{};
  int ms = g_receiveTimeoutMs.load();
  timeout.tv_sec = ms / 1000;
  timeout.tv_usec = (ms % 1000) * 1000;
  setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  Serve(socket);
  CloseSocket(&g_connectionSocket);
}

void ListenForPrintRequest1() {
  int listenSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listenSocket < 0) {
    LogSocketError("Socket Thread ListenForPrintRequest1 - socket creation failed. Exiting app!");
    ExitProgram(0);
    return;
  }
  SetSocket(&g_listenSocket, listenSocket);
  agentlog::Write("Socket Thread ListenForPrintRequest1 - socket creation success\n");
  std::printf("Socket successfully created..\n");

  uint16_t port = companion::ReadListenPort();
  // Binding over connections still in TIME_WAIT, as a restarted agent must.
  int on = 1;
  setsockopt(listenSocket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);  // only the apps on this computer
  address.sin_port = htons(port);
  if (::bind(listenSocket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    int error = errno;
    LogSocketError("Socket Thread ListenForPrintRequest1 - socket bind failed.");
    agentlog::Write("Socket Thread ListenForPrintRequest1 - socket failed to bind on port - %d\n",
                    int(port));
    agentlog::Close();
    std::printf("socket bind failed...\n");
    ShowSetupFailure("Socket Thread ListenForPrintRequest1 - socket bind failed. There may be "
                     "another application running on port %d. Error Code - %ld",
                     port, error);
    CloseSocket(&g_listenSocket);
    ExitProgram(0);
    return;
  }
  agentlog::Write("Socket Thread ListenForPrintRequest1 - socket successfully binded on port - %d\n",
                  int(port));
  std::printf("Socket successfully binded..\n");
  if (::listen(listenSocket, 5) != 0) {
    int error = errno;
    LogSocketError("Socket Thread ListenForPrintRequest1 - Listen failed.");
    std::printf("Listen failed...\n");
    ShowSetupFailure("Socket Thread ListenForPrintRequest1 - socket listen failed. There may be "
                     "another application running on port %d. Error Code - %ld",
                     port, error);
    CloseSocket(&g_listenSocket);
    ExitProgram(0);
    return;
  }
  std::printf("Server listening..\n");
  socklen_t length = sizeof address;
  getsockname(listenSocket, reinterpret_cast<sockaddr*>(&address), &length);
  g_boundPort.store(ntohs(address.sin_port));

  while (!g_stopListening.load()) {
    agentlog::Write("Socket Thread ListenForPrintRequest1 - Listening on port %d now\n", int(port));
    int connection = ::accept4(listenSocket, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) {
      LogSocketError("Socket Thread ListenForPrintRequest1 - server acccept failed.");
      std::printf("server acccept failed...\n");
      continue;
    }
    SetSocket(&g_connectionSocket, connection);
    // A shutdown that came between the flag test and here finds the socket
    // registered now, or the flag is seen below.
    if (g_stopListening.load()) {
      CloseSocket(&g_connectionSocket);
      break;
    }
    std::printf("server acccept the client...\n");
    agentlog::Write("Socket Thread ListenForPrintRequest1 - Connection Accepted - %d\n", connection);
    OnConnectionReceived1(connection);
  }
  g_boundPort.store(0);
  CloseSocket(&g_listenSocket);
}

void StopListening() {
  g_stopListening.store(true);
  std::lock_guard<std::mutex> lock(g_socketMutex);
  if (g_listenSocket >= 0) ::shutdown(g_listenSocket, SHUT_RDWR);
  if (g_connectionSocket >= 0) ::shutdown(g_connectionSocket, SHUT_RDWR);
}

void ResetListener() { g_stopListening.store(false); }

uint16_t ListeningPort() { return g_boundPort.load(); }

void SetReceiveTimeoutMs(int ms) { g_receiveTimeoutMs.store(ms); }

void SetProgramExit(std::function<void(int)> exitProgram) {
  std::lock_guard<std::mutex> lock(g_exitMutex);
  g_exit = std::move(exitProgram);
}
