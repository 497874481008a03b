# The settings pages: one class, one form and one file pair each.
target_sources(dovemark_app PRIVATE
  pages/PageSupport.cpp pages/PageSupport.h
  pages/SecretSettings.cpp pages/SecretSettings.h
  pages/FrameBasic.cpp pages/FrameBasic.h pages/FrameBasic.ui
  pages/PrinterLanguageList.cpp pages/PrinterLanguageList.h
  pages/FrameSystem.cpp pages/FrameSystem.h pages/FrameSystem.ui
  pages/FrameLabel.cpp pages/FrameLabel.h pages/FrameLabel.ui
  pages/FrameBlackmarker.cpp pages/FrameBlackmarker.h pages/FrameBlackmarker.ui
  pages/FrameFirmware.cpp pages/FrameFirmware.h pages/FrameFirmware.ui
  pages/FrameFonts.cpp pages/FrameFonts.h pages/FrameFonts.ui
  pages/FrameHardware.cpp pages/FrameHardware.h pages/FrameHardware.ui
  pages/FrameWiFi.cpp pages/FrameWiFi.h pages/FrameWiFi.ui
  pages/FrameNetwork.cpp pages/FrameNetwork.h pages/FrameNetwork.ui
  pages/FrameBluetooth.cpp pages/FrameBluetooth.h pages/FrameBluetooth.ui
  pages/FrameUsb.cpp pages/FrameUsb.h pages/FrameUsb.ui
  pages/FrameCutter.cpp pages/FrameCutter.h pages/FrameCutter.ui
  pages/FrameMqtt.cpp pages/FrameMqtt.h pages/FrameMqtt.ui
  pages/MqttSettingsCommands.cpp pages/MqttSettingsCommands.h
  pages/MqttPageSupport.cpp pages/MqttPageSupport.h
  pages/FrameGprs.cpp pages/FrameGprs.h pages/FrameGprs.ui
  pages/FrameDIP.cpp pages/FrameDIP.h pages/FrameDIP.ui
  pages/FrameLogo.cpp pages/FrameLogo.h pages/FrameLogo.ui
  pages/FrameQrcode.cpp pages/FrameQrcode.h pages/FrameQrcode.ui
  pages/FrameReceivedTicketAlarm.cpp pages/FrameReceivedTicketAlarm.h pages/FrameReceivedTicketAlarm.ui
  pages/FrameMqttPlus.cpp pages/FrameMqttPlus.h pages/FrameMqttPlus.ui)

pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
target_link_libraries(dovemark_app PUBLIC PkgConfig::SODIUM)
