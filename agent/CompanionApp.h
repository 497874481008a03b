#pragma once
// Where the companion store app keeps what the agent uses: its folder under
// the user's data folder ($XDG_DATA_HOME, else ~/.local/share), holding
// LocalState/port.txt, the document the agent opens and the uploader.
#include <cstdint>
#include <string>

namespace companion {

constexpr uint16_t kDefaultListenPort = 12009;

// Empty when neither XDG_DATA_HOME nor HOME gives a folder.
std::string Folder();

// The listen port: the first word of port.txt (at most 27 characters) read
// as an unsigned 16-bit number (leading digits; none gives 0, above 65535
// gives 65535), or 12009 when the file is missing or empty.
uint16_t ReadListenPort();

// Port text as read from port.txt.
uint16_t PortNumber(const std::string& word);

std::string UploaderPath();
std::string OpenDocumentPath();

}  // namespace companion
