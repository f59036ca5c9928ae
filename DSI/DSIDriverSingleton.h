// The one data-store driver of the process, with the values read from it
// once when it is installed.
#pragma once

#include "DSI/DSITypes.h"
#include "Support/AttributeData.h"

#include <atomic>

namespace Tolva {
namespace Support {
class ILogger;
} // namespace Support

namespace DSI {

class IDriver;

class DSIDriverSingleton
{
public:
    // Null before the first bootstrap and after the last teardown.
    static IDriver* GetDSIDriver();
    // The installed driver's log, or null.
    static ILogger* GetDriverLog();
    // Takes the driver over and reads its chunk sizes, the spill folder and
    // the swap-file flag; null only empties the slot.
    static void SetInstance(IDriver* in_instance, tolva_handle in_instanceID);
    // Created on first use; empty when it has to be encrypted and cannot be.
    static tolva_wstring GetChilbertFilePath();
    // In bytes; 256 KiB when the system does not tell.
    static tolva_int32 GetL2CacheSize();

    static tolva_int32 GetMaxRetrieveDataChunkSize() { return m_maxRetrieveDataChunkSize; }
    static tolva_int32 GetMaxPushParamDataChunkSize() { return m_maxPushParamDataChunkSize; }
    static tolva_int32 GetMaxExtraRetrieveDataChunkSize() { return m_maxExtraRetrieveDataChunkSize; }
    static bool IsEncryptSwapFile() { return m_encryptSwapFile; }

private:
    DSIDriverSingleton() = delete;

    static std::atomic<IDriver*> s_dsiDriver;
    static tolva_int32 m_maxRetrieveDataChunkSize;
    static tolva_int32 m_maxPushParamDataChunkSize;
    static tolva_int32 m_maxExtraRetrieveDataChunkSize;
    static std::atomic<tolva_int32> m_l2CacheSize;
    static tolva_wstring m_chilbertPath;
    static bool m_encryptSwapFile;
    // This process made the spill folder and encrypted it.
    static bool m_chilbertEncrypted;
};

} // namespace DSI
} // namespace Tolva
