#include "WebSocketHandshake.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <cctype>
#include <strings.h>
#include <vector>

namespace handshake {
namespace {

const char kKeyHeader[] = "Sec-WebSocket-Key:";
const char kGuid[] = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";

struct HeaderLine {
  size_t nameStart, valueStart, end;  // end: the line's CR, LF or the text's end
};

// Header lines after the request line; names are matched without case.
std::vector<HeaderLine> HeaderLines(const std::string& request) {
  std::vector<HeaderLine> lines;
  size_t pos = request.find('\n');
  while (pos != std::string::npos && pos + 1 < request.size()) {
    size_t start = pos + 1;
    size_t next = request.find('\n', start);
    size_t end = next == std::string::npos ? request.size() : next;
    if (end > start && request[end - 1] == '\r') --end;
    if (end == start) break;  // the blank line ends the headers
    size_t colon = request.find(':', start);
    if (colon != std::string::npos && colon < end) lines.push_back({start, colon + 1, end});
    pos = next;
  }
  return lines;
}

bool NameIs(const std::string& request, const HeaderLine& line, const char* name) {
  size_t n = line.valueStart - 1 - line.nameStart;
  return n == std::char_traits<char>::length(name) &&
         strncasecmp(request.c_str() + line.nameStart, name, n) == 0;
}

std::string Trimmed(const std::string& text) {
  size_t b = text.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  size_t e = text.find_last_not_of(" \t");
  return text.substr(b, e - b + 1);
}

bool IsLocalOrigin(std::string origin) {
  for (auto& c : origin) c = char(std::tolower(static_cast<unsigned char>(c)));
  if (origin == "null" || origin.compare(0, 7, "file://") == 0) return true;
  size_t scheme = origin.find("://");
  if (scheme == std::string::npos) return false;
  std::string s = origin.substr(0, scheme);
  if (s != "http" && s != "https") return false;
  std::string host = origin.substr(scheme + 3);
  if (host.find('/') != std::string::npos || host.find('@') != std::string::npos) return false;
  if (host.compare(0, 5, "[::1]") == 0) {
    host.erase(0, 5);
  } else {
    size_t colon = host.find(':');
    std::string name = host.substr(0, colon);
    if (name != "localhost" && name != "127.0.0.1") return false;
    host.erase(0, name.size());
  }
  if (host.empty()) return true;
  if (host[0] != ':' || host.size() == 1) return false;
  for (size_t i = 1; i < host.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(host[i]))) return false;
  }
  return true;
}

// Headers that carry credentials. Matched on the name without its blanks,
// in any case, also where a folded line holds it.
bool IsSecretName(const std::string& name) {
  std::string n = Trimmed(name);
  for (const char* secret : {"Cookie", "Authorization", "Proxy-Authorization"}) {
    if (strcasecmp(n.c_str(), secret) == 0) return true;
  }
  return false;
}

}  // namespace

bool FindKey(const std::string& request, std::string* key) {
  size_t at = request.find(kKeyHeader);
  if (at == std::string::npos) return false;
  size_t start = at + sizeof kKeyHeader - 1;
  size_t end = request.find('\r', start);
  if (end == std::string::npos) end = request.size();
  key->clear();
  for (size_t i = start; i < end; ++i) {
    if (request[i] != ' ') *key += request[i];
  }
  return true;
}

std::string AcceptText(const std::string& key) {
  QByteArray digest = QCryptographicHash::hash(QByteArray::fromStdString(key + kGuid),
                                               QCryptographicHash::Sha1);
  return digest.toBase64().toStdString();
}

std::string Reply(const std::string& accept, bool protocolLine) {
  std::string reply =
      "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: "
      "Upgrade\r\nSec-WebSocket-Accept: " +
      accept + "\r\n";
  if (protocolLine) reply += "Sec-WebSocket-Protocol: chat\r\n";
  return reply + "\r\n";
}

bool OriginAllowed(const std::string& request, std::string* origin) {
  for (const HeaderLine& line : HeaderLines(request)) {
    if (!NameIs(request, line, "Origin")) continue;
    std::string value = Trimmed(request.substr(line.valueStart, line.end - line.valueStart));
    if (!IsLocalOrigin(value)) {
      if (origin) *origin = value;
      return false;
    }
  }
  return true;
}

std::string ForLog(const std::string& request) {
  std::string out;
  bool inSecret = false;  // the header a folded line continues is a secret one
  size_t pos = 0;
  while (pos < request.size()) {
    // Lines end at LF, CR LF or a lone CR: a lenient reader may take any of
    // them as a line end. The whole text is read so, body included.
    size_t contentEnd = request.find_first_of("\r\n", pos);
    if (contentEnd == std::string::npos) contentEnd = request.size();
    size_t lineEnd = contentEnd;
    if (lineEnd < request.size()) {
      lineEnd += request.compare(lineEnd, 2, "\r\n") == 0 ? 2 : 1;
    }
    bool folded = contentEnd > pos && (request[pos] == ' ' || request[pos] == '\t');
    size_t colon = request.find(':', pos);
    if (colon < contentEnd && IsSecretName(request.substr(pos, colon - pos))) {
      // The name as sent; its value, and every line that continues it, left out.
      out.append(request, pos, colon + 1 - pos);
      out += " (not logged)";
      out.append(request, contentEnd, lineEnd - contentEnd);
      inSecret = true;
    } else if (folded && inSecret) {
      // Part of the secret value: dropped whole.
    } else {
      out.append(request, pos, lineEnd - pos);
      inSecret = false;
    }
    pos = lineEnd;
  }
  return out;
}

}  // namespace handshake
