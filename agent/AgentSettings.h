#pragma once
// The agent's settings, read once from config.txt, and the printer handles
// its back-ends keep between calls.
#include <cstdint>
#include <string>

enum AgentInterface : int32_t { kInterfaceUsb = 1, kInterfaceBt = 2, kInterfaceIp = 3 };

struct AgentSettings {
  std::string make;  // "hspos" library, "kw" direct USB, else Harnlo or raw TCP
  bool bindPosLibrary = true;
  bool size = true;  // 58 mm paper; read, never used
  int32_t maxcharsinaline = 48;
  int32_t printemptyline = 1;
  bool cutpaper = false;
  bool react_native_desktop = false;
  int32_t statpushmode = 0;
  int32_t interface = kInterfaceUsb;
  std::string comPortName = "COM5";
  int32_t baudrate = 9600;
  std::string printerAddress;
  std::string printerport = "9100";
  int32_t vid = 0;
  int32_t pid = 0;
  std::string usbPortName;
  int32_t qrModuleWidth = 10;

  // Written by requests and jobs, only under the print lock.
  int32_t copies = 1;
  int32_t drawerFlag = 0;

  // Back-end handles, used only under the print lock (or at start-up and
  // shutdown, when no job runs).
  void* libraryHandle = nullptr;
  int32_t harnloHandle = -1;
  bool harnloFromCom = false;  // which close function matches the open
};

extern AgentSettings g_agentSettings;

// Longest values kept; longer ones are cut.
constexpr size_t kMaxMakeLength = 99;
constexpr size_t kMaxValueLength = 27;

// Reads config.txt's entries in their fixed order into *settings. A missing
// or misplaced key leaves its field alone and the next key is tried at the
// same place. False when the file cannot be opened (settings untouched).
bool ReadAgentConfig(const std::string& path, AgentSettings* settings);

// Decimal text as the classic text-to-integer conversion reads it (leading
// white space, a sign, leading digits; none gives 0), held to 32 bits.
int32_t DecimalValue(const std::string& text);
