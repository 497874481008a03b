// Dovemark's own start-up, closing as soon as it is idle.
#include "DovemarkMain.h"
#include "IdleSignal.h"
#include "MainForm.h"

int main(int argc, char** argv) {
  return DovemarkMain(argc, argv, [](MainForm& window) { SignalIdleThenClose(window); });
}
