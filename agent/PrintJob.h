#pragma once
// The receipt print job and the cash drawer pulse. Both hold the print lock
// from start to end; callers set copies and drawerFlag under the same lock.
#include <mutex>
#include <string>

// One lock for every job, drawer pulse and label, whichever thread starts
// it; the thread that holds it may take it again.
std::recursive_mutex& PrintLock();

// Prints the markup copies times on the configured back-end, pulses the
// drawer when drawerFlag is 1 and clears drawerFlag, however the job ends.
void PrintReceipt(const std::string& markup);

void OpenCashDrawer();
