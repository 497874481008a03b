/*
 * Builds the companion app's paths from the environment and reads the listen port from its
 * port.txt; each path is empty when Folder finds no absolute base.
 */
#include "CompanionApp.h"

#include <cctype>
#include <cstdlib>
#include <fstream>

namespace companion {
namespace {

const char kPackageFolder[] = "Pelko";

}  // namespace

std::string Folder() {
  std::string data;
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  // Only absolute values are used; a relative or empty XDG_DATA_HOME falls back to HOME.
  if (xdg && xdg[0] == '/') {
    data = xdg;
  } else if (home && home[0] == '/') {
    data = std::string(home) + "/.local/share";
  } else {
    return {};
  }
  return data + "/Packages/" + kPackageFolder;
}

uint16_t PortNumber(const std::string& word) {
  uint32_t value = 0;
  for (char c : word) {
    if (!std::isdigit(static_cast<unsigned char>(c))) break;
    value = value * 10 + uint32_t(c - '0');
    // Stops at the first value above 65535, so a long run of digits cannot overflow: "70000" gives
    // 65535, and "80x" gives 80.
    if (value > 65535) return 65535;
  }
  return uint16_t(value);
}

uint16_t ReadListenPort() {
  std::string folder = Folder();
  if (folder.empty()) return kDefaultListenPort;
  std::ifstream in(folder + "/LocalState/port.txt");
  std::string word;
  // Reads up to the first white space, so "8080\n" gives "8080".
  if (!(in >> word)) return kDefaultListenPort;
  return PortNumber(word.substr(0, 27));
}

std::string UploaderPath() {
  std::string folder = Folder();
  return folder.empty() ? folder : folder + "/PelkoUtilitiesApp/PelkoUpload/Pelkoblob";
}

std::string OpenDocumentPath() {
  std::string folder = Folder();
  return folder.empty() ? folder : folder + "/LocalState/index.html";
}

}  // namespace companion
