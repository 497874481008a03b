#pragma once
// Opening a port on the printer simulator, with or without automatic-status
// mode, for the status and authentication tests.
#include "PrinterSimulator.h"
#include "slipforge.h"

#include <memory>

namespace statustest {

using testsupport::Bytes;
using testsupport::PrinterSimulator;

// The simulator's automatic status every 200 ms keeps an automatic-status
// handle's connection valid.
inline PrinterSimulator::Options AutoStatusPrinter() {
  PrinterSimulator::Options o;
  o.statusIntervalMs = 200;
  return o;
}

inline LyrHandle OpenOn(PrinterSimulator& sim, bool autoStatus) {
  if (!sim.PortPath().empty())
    return Lyr_Port_OpenCom(sim.PortPath().c_str(), 115200, 8, 0, 0, 0, autoStatus ? 1 : 0);
  return Lyr_Port_OpenTcp(nullptr, "127.0.0.1", sim.Port(), 3000, autoStatus ? 1 : 0);
}

// Every occurrence of a command (by its first bytes) in what the printer
// received, each with the given total length.
inline std::vector<Bytes> Commands(const Bytes& received, const Bytes& head, size_t length) {
  std::vector<Bytes> out;
  for (size_t i = 0; i + length <= received.size(); ++i) {
    if (!std::equal(head.begin(), head.end(), received.begin() + long(i))) continue;
    out.emplace_back(received.begin() + long(i), received.begin() + long(i + length));
    i += length - 1;
  }
  return out;
}

}  // namespace statustest
