#pragma once
#include "port/ZukThreadIO.h"

// The USB printer port's interface; ZukUsbIO_win opens it by device path.
class ZukUsbIO : public virtual ZukThreadIO {};
