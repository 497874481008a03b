#pragma once
#include "port/ZukThreadIO.h"

// The parallel port's interface; ZukLptIO_win opens it by port name.
class ZukLptIO : public virtual ZukThreadIO {};
