// The driver DLL the Windows test programs find beside them: its name is
// DocODBC_tv32.dll in the 32-bit build.
#pragma once

#ifdef _WIN64
#define DOCODBC_DRIVER_DLL L"DocODBC_tv64.dll"
#else
#define DOCODBC_DRIVER_DLL L"DocODBC_tv32.dll"
#endif
