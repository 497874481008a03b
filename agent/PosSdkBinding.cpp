/*
 * Loads the label printer library with dlopen, checks that every entry point name resolves, and
 * only then fills the eight function slots and records the module, whose non-null value is what
 * PosSdkBound tests. The library name can be changed before binding; LoadPosSdk binds and then
 * opens the one label port, whose handle the other calls share.
 */
#include "PosSdkBinding.h"

#include "AgentMessageBox.h"
#include "possdk/PosSdkEntryPoints.h"

#include <dlfcn.h>
#include <map>
#include <type_traits>

namespace {

void* g_module = nullptr;
PosSdkFunctions g_functions;
int32_t g_labelPort = -1;
std::string g_libraryName = "libPOS_SDK.so";

// Each entry point of the list macro is expanded into its name as a string.
const char* const kLookups[] = {
#define POS_LOOKUP(name) #name,
    POS_SDK_ENTRY_POINTS(POS_LOOKUP, POS_LOOKUP)
#undef POS_LOOKUP
};
static_assert(sizeof kLookups / sizeof kLookups[0] == 60, "60 lookups of 59 entry points");

}  // namespace

int BindPosSdk() {
  // RTLD_NOW resolves all of the library's symbols at load, so a library with unresolved
  // dependencies fails here rather than at a later call.
  void* module = dlopen(g_libraryName.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) return -1;
  std::map<std::string, void*> symbols;
  for (const char* name : kLookups) {
    void* symbol = dlsym(module, name);
    // One missing name unloads the library and leaves the function slots as they were.
    if (!symbol) {
      dlclose(module);
      g_module = nullptr;
      return -1;
    }
    symbols[name] = symbol;
  }
  // Each name bound below must be among those looked up; the map's operator[] would otherwise
  // yield a null pointer.
  auto bind = [&](auto* slot, const char* name) {
    *slot = reinterpret_cast<std::remove_pointer_t<decltype(slot)>>(symbols[name]);
  };
  PosSdkFunctions& f = g_functions;
  bind(&f.openA, "POS_Port_OpenA");
  bind(&f.close, "POS_Port_Close");
  bind(&f.clearBuff, "ClearBuffTSPL");
  bind(&f.pageSetup, "PageSetupTSPL");
  bind(&f.setCharsetName, "SetCharsetNameTSPL");
  bind(&f.drawText, "DrawTextTSPL");
  bind(&f.drawBarCode, "DrawBarCodeTSPL");
  bind(&f.print51, "PrintTSPL51");
  // Set last, so the library counts as bound only once every slot is filled.
  g_module = module;
  return 0;
}

bool LoadPosSdk() {
  if (BindPosSdk() != 0) {
    AgentMessageBox::Show("Dll file Missing");
    return false;
  }
  OpenPosSdkPort();
  return true;
}

void OpenPosSdkPort() {
  if (!g_module) return;
  g_labelPort = g_functions.openA("COM5", POS_PORT_SERIAL, 0, "");
  if (g_labelPort < 0) {
    g_functions.close(g_labelPort);
    AgentMessageBox::Show("Open Printer failed. Check Printer connection!!");
  }
}

void ClosePosSdkPort() {
  if (g_module) g_functions.close(g_labelPort);
}

bool PosSdkBound() { return g_module != nullptr; }

const PosSdkFunctions& PosSdk() { return g_functions; }

int32_t& LabelPortHandle() { return g_labelPort; }

void SetPosSdkLibraryName(const std::string& name) { g_libraryName = name; }

void UnbindPosSdk() {
  if (g_module && g_labelPort >= 0) g_functions.close(g_labelPort);
  if (g_module) dlclose(g_module);
  g_module = nullptr;
  // Cleared so that no pointer into the unloaded library stays reachable.
  g_functions = PosSdkFunctions{};
  g_labelPort = -1;
}
