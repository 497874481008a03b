#pragma once
#include "port/ZukThreadIO.h"

// The interface of the USB transport that finds its printer by vendor id,
// product id and optional interface number. Its own open of three values
// resets the state flags and fails; ZukUsbBaseOnVidPidIO_win replaces it.
class ZukUsbBaseOnVidPidIO : public virtual ZukThreadIO {
 public:
  static constexpr size_t kNameLength = 21;           // VID:0x%04X,PID:0x%04X
  static constexpr size_t kNameWithInterfaceLength = 27;  // ...,MI:%02d

  using ZukIO::OpenW;
  // Opens by a VID/PID name, which is recognised by its length alone.
  bool Open(const char* name) override;
  // Only the low 16 bits of vid and pid count; mi < 0 means any interface.
  virtual bool OpenByVidPid(int32_t vid, int32_t pid, int32_t mi);
  virtual bool OpenByVidPid(int32_t vid, int32_t pid);

  // The ids at the fixed positions of a 21- or 27-character name (mi -1
  // for 21 characters); false for any other length.
  static bool ParseName(const char* name, int32_t* vid, int32_t* pid, int32_t* mi);
};
