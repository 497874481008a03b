#pragma once

class ZukIO;
class ZukUsbIO_win;
class ZukUsbBaseOnVidPidIO_win;
class ZukUsbProductSerialNumberIO_win;

// Opens a USB port by name with a port context's three USB transports: the
// device path remembered for the name in slipforge.ini (or the name itself)
// by path, then the name as a VID/PID name, then as a product/serial name;
// a name resolved by ids or strings is remembered with the path it opened.
// The transports get the library's debug log folder when one is set.
// Returns the transport that opened, or null.
ZukIO* OpenUsbByName(ZukUsbIO_win& byPath, ZukUsbBaseOnVidPidIO_win& byIds,
                     ZukUsbProductSerialNumberIO_win& byStrings, const char* name);

// Whether the printer at path is one the name describes: the same ids for
// a VID/PID name, the strings for a product/serial name. A remembered path
// is used only then, so that a node renumbered after a replug never gets
// another printer's job.
bool UsbNameDescribesDevice(const char* name, const char* path);
