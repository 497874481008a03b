#include "DovemarkMain.h"

#include <cstdio>

int main(int argc, char** argv) {
  // Without a display Qt would abort with a platform-plugin error; say
  // plainly what is missing instead.
  if (!HasDisplay()) {
    std::fprintf(stderr,
                 "dovemark: no display to show its window on (neither DISPLAY nor "
                 "WAYLAND_DISPLAY is set).\nStart it from a desktop session, or without a "
                 "screen under xvfb-run: xvfb-run -a dovemark\n");
    return 1;
  }
  return DovemarkMain(argc, argv);
}
