#pragma once
// The label printer library, loaded by name at start-up and bound by every
// one of its entry points, and its one label port.
#include <cstdint>
#include <string>

#include "possdk/PosSdk.h"

struct PosSdkFunctions {
  decltype(&POS_Port_OpenA) openA = nullptr;
  decltype(&POS_Port_Close) close = nullptr;
  decltype(&ClearBuffTSPL) clearBuff = nullptr;
  decltype(&PageSetupTSPL) pageSetup = nullptr;
  decltype(&SetCharsetNameTSPL) setCharsetName = nullptr;
  decltype(&DrawTextTSPL) drawText = nullptr;
  decltype(&DrawBarCodeTSPL) drawBarCode = nullptr;
  decltype(&PrintTSPL51) print51 = nullptr;
};

// 0 when the library loaded and every entry point was found, else -1 (the
// library is then unloaded again).
int BindPosSdk();
// Binds, and opens the label port; "Dll file Missing" when binding fails.
bool LoadPosSdk();
// Opens the label port into the label port handle.
void OpenPosSdkPort();
// Closes the label port; nothing when the library is not bound.
void ClosePosSdkPort();

bool PosSdkBound();
// The bound functions; valid only while PosSdkBound().
const PosSdkFunctions& PosSdk();
// Negative when not open; meaningless before the first open.
int32_t& LabelPortHandle();

// Test seam: the name or path passed to dlopen (default "libPOS_SDK.so").
void SetPosSdkLibraryName(const std::string& name);
// Test seam: forgets the binding and unloads the library.
void UnbindPosSdk();
