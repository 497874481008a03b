#pragma once
// What the main window checks of its settings file: whether it could be
// read in full when the tool starts, and why it could not be written when
// the tool closes. QSettings reports only that something failed; these say
// what, in words a user can act on.
#include <QString>

class QSettings;

namespace settingsfile {

// Reads the whole store. When part of its file cannot be read (random
// bytes, a broken line), Qt would drop that part on the next save: the file
// is copied aside first. Returns the copy's path; empty when the file was
// read in full or is not there. *copyFailed tells that a copy was due but
// could not be made.
QString KeepUnreadableCopy(QSettings* settings, bool* copyFailed);

// After the store's sync: why its file could not be written, in plain
// words ("its folder /x/y cannot be made (Not a directory)"); empty when it
// was written.
QString WriteProblem(QSettings* settings);

}  // namespace settingsfile
