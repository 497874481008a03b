#pragma once
#include <functional>

class MainForm;

// The program's start-up: the application, the translator, the main window
// at 1000 by 960 (or what the screen holds), the event loop. beforeLoop,
// when given, runs once the window is shown and before the loop starts (the
// start-up benchmark uses it). Returns the event loop's exit code.
int DovemarkMain(int argc, char** argv, const std::function<void(MainForm&)>& beforeLoop = {});

