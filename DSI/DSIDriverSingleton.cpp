// The one data-store driver of the process, with the values read from it once when it is installed.
#include "DSI/DSIDriverSingleton.h"

#include "DSI/DSIChilbertFolder.h"
#include "DSI/IDriver.h"
#include "Support/ILogger.h"
#include "Support/PlatformAbstraction/FileSystemUtils.h"
#include "Support/PlatformAbstraction/TolvaSettingReader.h"
#include "Support/TolvaAbort.h"
#include "tools/plat.h"

#include <mutex>
#include <string>

namespace Tolva {
namespace DSI {

std::atomic<IDriver*> DSIDriverSingleton::s_dsiDriver(nullptr);
tolva_int32 DSIDriverSingleton::m_maxRetrieveDataChunkSize = 0;
tolva_int32 DSIDriverSingleton::m_maxPushParamDataChunkSize = 0;
tolva_int32 DSIDriverSingleton::m_maxExtraRetrieveDataChunkSize = 0;
std::atomic<tolva_int32> DSIDriverSingleton::m_l2CacheSize(-1);
tolva_wstring DSIDriverSingleton::m_chilbertPath;
bool DSIDriverSingleton::m_encryptSwapFile = false;
bool DSIDriverSingleton::m_chilbertEncrypted = false;

namespace {

tolva_int32 ReadDriverChunkSize(IDriver& in_driver, DSIDriverPropertyKey in_key, const char* in_name)
{
    const tolva_int32 size = in_driver.GetProperty(in_key)->GetInt32Value();
    if (size < 0)
    {
        TOLVA_ABORT("DSI_DRIVER_MAXIMUM_%s was %d, must be non-negative.", in_name, size);
    }
    return size;
}

} // namespace

IDriver* DSIDriverSingleton::GetDSIDriver()
{
    return s_dsiDriver.load();
}

ILogger* DSIDriverSingleton::GetDriverLog()
{
    IDriver* driver = s_dsiDriver.load();
    return (nullptr == driver) ? nullptr : driver->GetDriverLog();
}

void DSIDriverSingleton::SetInstance(IDriver* in_instance, tolva_handle in_instanceID)
{
    s_dsiDriver.store(in_instance);
    if (nullptr == in_instance)
    {
        return;
    }
    in_instance->SetInstanceID(in_instanceID);
    m_maxRetrieveDataChunkSize =
        ReadDriverChunkSize(*in_instance, DSI_DRIVER_MAXIMUM_RETRIEVE_DATA_CHUNK_SIZE, "RETRIEVE_DATA_CHUNK_SIZE");
    m_maxPushParamDataChunkSize =
        ReadDriverChunkSize(*in_instance, DSI_DRIVER_MAXIMUM_PUSH_PARAM_DATA_CHUNK_SIZE, "PUSH_PARAM_DATA_CHUNK_SIZE");
    m_maxExtraRetrieveDataChunkSize =
        ReadDriverChunkSize(*in_instance, DSI_DRIVER_MAXIMUM_EXTRA_RETRIEVE_DATA_FOR_LENGTH, "RETRIEVE_DATA_FOR_LENGTH");
    m_chilbertPath = DSIChilbertFolder::MakePath(TolvaSettingReader::GetSwapFilePath());
    m_chilbertEncrypted = false;
    m_encryptSwapFile = 1 == in_instance->GetProperty(DSI_DRIVER_ENCRYPT_SWAP_FILE)->GetUInt32Value();
}

// Only the call that creates the folder encrypts it; the lock keeps others
// from handing it out before that is done. With encryption asked for, a
// folder this process did not encrypt is never handed out: one that could
// not be encrypted stays, in the clear, and is refused from then on.
tolva_wstring DSIDriverSingleton::GetChilbertFilePath()
{
    static std::mutex s_folderLock;
    std::lock_guard<std::mutex> hold(s_folderLock);
    if (!FileSystemUtils::CreateDirectory(m_chilbertPath))
    {
        return (m_encryptSwapFile && !m_chilbertEncrypted) ? tolva_wstring() : m_chilbertPath;
    }
    IDriver* driver = s_dsiDriver.load();
    if (m_encryptSwapFile)
    {
        std::string warning;
        m_chilbertEncrypted = DSIChilbertFolder::Encrypt(m_chilbertPath, warning);
        if (!m_chilbertEncrypted)
        {
            ILogger* log = (nullptr == driver) ? nullptr : driver->GetDriverLog();
            if (nullptr != log)
            {
                log->LogWarning("Tolva::DSI", "DSIDriverSingleton", "GetChilbertFilePath", "%s", warning.c_str());
            }
            return tolva_wstring();
        }
    }
    if (nullptr != driver)
    {
        driver->SetChilbertFileFolder(m_chilbertPath);
    }
    return m_chilbertPath;
}

tolva_int32 DSIDriverSingleton::GetL2CacheSize()
{
    const tolva_int32 cached = m_l2CacheSize.load();
    if (0 <= cached)
    {
        return cached;
    }
    const int reported = Tolva::GetL2CacheSize();
    const tolva_int32 size = (reported < 0) ? 262144 : static_cast<tolva_int32>(reported);
    m_l2CacheSize.store(size);
    return size;
}

} // namespace DSI
} // namespace Tolva
