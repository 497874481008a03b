// Every tool test program: an offscreen QApplication in a temporary HOME and
// XDG folders, then the GoogleTest cases.
#include "TestSupport.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

// Under the sanitizers: Qt's offscreen and X11 platform plugins leave their
// screens allocated at exit, and its D-Bus link (the accessibility bus)
// its buffers. Full stacks are needed to see those frames, as
// Qt is built without frame pointers.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libqoffscreen.so\nleak:libqxcb.so\nleak:libdbus-1.so\nleak:libQt5DBus.so\n";
}
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }

int main(int argc, char** argv) {
  testsupport::TempDir home;
  setenv("HOME", home.path().c_str(), 1);
  for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                           "XDG_RUNTIME_DIR"}) {
    std::string dir = home / name;
    mkdir(dir.c_str(), 0700);
    setenv(name, dir.c_str(), 1);
  }
  if (!getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
