#pragma once
#include "port/ZukThreadIO.h"

// The spooler printer port's interface; ZukPrnIO_win opens it by printer name.
class ZukPrnIO : public virtual ZukThreadIO {};
