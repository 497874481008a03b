#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The name lists of the ports a user can choose (see NameList for the
// layout): the bodies of Lyr_Port_EnumCom and Lyr_Port_EnumLpt, and the
// device paths of the present USB printer interfaces.
int32_t EnumComPorts(char* buffer, uint32_t capacity, uint32_t* total);
int32_t EnumLptPorts(char* buffer, uint32_t capacity, uint32_t* total);
int32_t EnumUsbPrinterPaths(char* buffer, uint32_t capacity, uint32_t* total);

// The device nodes of the present USB printer interfaces, in kernel order.
std::vector<std::string> UsbPrinterPaths();
