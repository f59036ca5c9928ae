// The counted bootstrap of the process-wide services: the first Initialize brings up the platform, the settings.
#include "DSI/SharedSingletonManager.h"

#include "DSI/DSIDriverFactory.h"
#include "DSI/DSIDriverSingleton.h"
#include "DSI/IDriver.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/LogHelpers.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Support/PlatformAbstraction/DMCharacteristics.h"
#include "Support/PlatformAbstraction/DirectoryUtil.h"
#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/PlatformAbstraction/Threading/ThreadPool.h"
#include "Support/PlatformAbstraction/TolvaSettingReader.h"
#include "Support/Security/TolvaSecurity.h"
#include "Support/Step/StepUtilities.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlCDataPool.h"
#include "Support/TypedDataWrapper/SqlCDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadataFactory.h"
#include "Support/TypedDataWrapper/SqlConverterFactory.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "Support/UtilityFactory.h"

namespace Tolva {
namespace DSI {

// Starts the process-wide services for the first user and removes them after the last, with
// s_initCount holding the number of users. Initialize runs Bootstrap when the count leaves 0, and
// Bootstrap notes in a Progress how far it got. TearDown undoes the work, either from that
// Progress after a failed start or from a full one when Uninitialize brings the count back to 0.
// Bootstrap's order matters: the driver supplies the thread pool's event handler, the encodings
// and the type factories, so it must exist before them.
tolva_uint32 SharedSingletonManager::s_initCount = 0;

namespace {

// A local static is constructed on first use, so the lock also works when another static's
// constructor calls Initialize.
const CriticalSection& SingletonManagerLock()
{
    static const CriticalSection s_lock;
    return s_lock;
}

// The assertion catches a factory that produced nothing. Detach empties io_instance, so its
// destructor cannot delete the object that the singleton now holds.
template <typename T>
void InstallSharedSingleton(AutoPtr<T>& io_instance)
{
    TOLVA_ASSERT_AS(!io_instance.IsNull(), "!in_instance.IsNull()");
    SingletonWrapperT<T>::SetInstance(io_instance.Detach());
}

template <typename T>
void RemoveSharedSingleton()
{
    // After an early failure many services were never installed; the check lets TearDown run over
    // all of them regardless.
    if (SingletonWrapperT<T>::IsSet())
    {
        SingletonWrapperT<T>::SetInstance(nullptr);
    }
}

} // namespace

void SharedSingletonManager::Initialize(Platform::DriverType in_driverType)
{
    CriticalSectionLock lock(SingletonManagerLock());
    // The lock is held until this function returns, so a second caller waits for the whole
    // bootstrap. It then finds 1 after a success, or 0 after a failure and starts afresh.
    const tolva_uint32 oldCount = s_initCount++;
    if (0 != oldCount)
    {
        Platform::GetPlatform()->AddDriverType(in_driverType);
        return;
    }
    Progress progress;
    try
    {
        Bootstrap(in_driverType, progress);
    }
    catch (...)
    {
        // Nothing of a failed first start may stay behind: the next caller
        // must find the process down, not half up.
        s_initCount = 0;
        // The lock is still held here, so no other Initialize can begin during the rollback.
        TearDown(progress);
        TOLVA_RETHROW;
    }
}

void SharedSingletonManager::Initialize(bool in_isServer)
{
    Initialize(in_isServer ? Platform::SERVER : Platform::ODBC);
}

void SharedSingletonManager::Bootstrap(Platform::DriverType in_driverType, Progress& io_progress)
{
    Platform* platform = Platform::InitializePlatform(false, in_driverType);
    // Set only after InitializePlatform has returned, so that a failure inside it does not make
    // TearDown uninitialize a platform that never came up.
    io_progress.m_platform = true;
    // A server and a client driver read different settings files and sections, and only the client
    // side sets up the driver manager's characteristics.
    if (platform->IsDriverType(Platform::SERVER))
    {
        TolvaSettingReader::InitializeInstance("tolvaserver.ini", "TOLVAINI", "Server");
    }
    else
    {
        TolvaSettingReader::InitializeInstance("tolva.ini", "TOLVAINI", "Driver");
        StepUtilities::GetStepKey();
        SingletonWrapperT<DMCharacteristics>::SetInstance(new DMCharacteristics());
    }

    tolva_handle instanceID = nullptr;
    // Until Detach, the AutoPtr deletes the driver if an exception leaves this function.
    AutoPtr<IDriver> dsiDriver(DSIDriverFactory(instanceID));
    TOLVA_ASSERT_AS(dsiDriver.Get(), "dsiDriver");
    LogVersionsAndLocation(*dsiDriver);
    IDriver* driver = dsiDriver.Detach();
    try
    {
        DSIDriverSingleton::SetInstance(driver, instanceID);
    }
    catch (...)
    {
        // SetInstance may throw before or after storing the driver. If it was stored, TearDown
        // finds and deletes it; if not, nothing else refers to it and it must be deleted here.
        // Deleting it in both cases would free it twice.
        if (DSIDriverSingleton::GetDSIDriver() != driver)
        {
            delete driver;
        }
        TOLVA_RETHROW;
    }
    Platform::SetLogToStdErr(TolvaSettingReader::GetTraceToStdErr());

    SingletonWrapperT<ThreadPool>::SetInstance(new ThreadPool());
    ThreadPool* pool = SingletonWrapperT<ThreadPool>::GetInstance();
    // The handler is set before Start, so the pool's threads have it from the beginning.
    pool->SetThreadEventHandler(DSIDriverSingleton::GetDSIDriver()->GetEventHandler());
    pool->Start();
    io_progress.m_threadPoolStarted = true;

    SingletonWrapperT<TolvaSecurity>::SetInstance(new TolvaSecurity());
    InstallTypeFactories(*driver);
    // The result is not needed; the call brings up the pool that TearDown later destroys.
    SqlCDataPool::GetInstance();
}

// The encodings are set before the factories are made, so that factory code already finds them in
// place. The two database encodings come from driver properties, the driver manager's from the
// settings.
void SharedSingletonManager::InstallTypeFactories(IDriver& in_driver)
{
    AutoPtr<UtilityFactory> utilityFactory = in_driver.CreateUtilityFactory();
    tolva_wstring::SetDatabaseWCharEncoding(
        static_cast<EncodingType>(in_driver.GetProperty(DSI_DRIVER_WIDE_STRING_DATA_ENCODING)->GetInt16Value()));
    tolva_wstring::SetDatabaseCharEncoding(
        static_cast<EncodingType>(in_driver.GetProperty(DSI_DRIVER_STRING_DATA_ENCODING)->GetInt16Value()));
    tolva_wstring::SetDriverManagerEncoding(TolvaSettingReader::GetDriverManagerEncoding());
    tolva_wstring::InitializeAppCharEncoding();

    // All six are made before any is installed; the driver decides how
    // both factories shape converted text.
    AutoPtr<SqlConverterFactory> converterFactory = utilityFactory->CreateSqlConverterFactory();
    // A null factory is only skipped here; InstallSharedSingleton asserts on it later.
    if (!converterFactory.IsNull())
    {
        converterFactory->AssociateConversionFlagsSource(in_driver);
    }
    AutoPtr<SqlDataFactory> dataFactory = utilityFactory->CreateSqlDataFactory();
    AutoPtr<SqlDataTypeUtilities> dataTypeUtilities = utilityFactory->CreateSqlDataTypeUtilities();
    AutoPtr<SqlTypeMetadataFactory> typeMetadataFactory = utilityFactory->CreateSqlTypeMetadataFactory();
    if (!typeMetadataFactory.IsNull())
    {
        typeMetadataFactory->AssociateConversionFlagsSource(in_driver);
    }
    AutoPtr<SqlCDataTypeUtilities> cDataTypeUtilities = utilityFactory->CreateSqlCDataTypeUtilities();
    AutoPtr<SqlCTypeMetadataFactory> cTypeMetadataFactory = utilityFactory->CreateSqlCTypeMetadataFactory();

    // If a creation above throws, the AutoPtrs free what was made and none of the six is
    // installed. If an installation fails, TearDown removes those already in place.
    InstallSharedSingleton(converterFactory);
    InstallSharedSingleton(dataFactory);
    InstallSharedSingleton(dataTypeUtilities);
    InstallSharedSingleton(typeMetadataFactory);
    InstallSharedSingleton(cDataTypeUtilities);
    InstallSharedSingleton(cTypeMetadataFactory);
}

void SharedSingletonManager::Uninitialize()
{
    {
        CriticalSectionLock lock(SingletonManagerLock());
        // Without a matching Initialize, the unsigned count would wrap from 0 to 4294967295.
        TOLVA_ASSERT(s_initCount);
        --s_initCount;
        // With two users the count first drops from 2 to 1 and the services stay; the second call
        // takes it to 0 and goes on to the teardown.
        if (0 != s_initCount)
        {
            return;
        }
    }
    // Outside the lock; a teardown and a new first Initialize must not overlap.
    TOLVA_ASSERT(!s_initCount);
    // A first start that succeeded has passed both stages, so its Progress need not be kept and is
    // rebuilt here.
    Progress everything;
    everything.m_platform = true;
    everything.m_threadPoolStarted = true;
    TearDown(everything);
}

void SharedSingletonManager::TearDown(const Progress& in_progress)
{
    IDriver* driver = DSIDriverSingleton::GetDSIDriver();
    // The flag is raised before anything is removed, so code that asks the driver during the
    // teardown can tell that it is unloading.
    if ((nullptr != driver) && !driver->IsDriverUnloading())
    {
        driver->SetDriverUnloadingFlag();
    }
    RemoveSharedSingleton<DMCharacteristics>();
    RemoveSharedSingleton<SqlCDataTypeUtilities>();
    RemoveSharedSingleton<SqlCTypeMetadataFactory>();
    RemoveSharedSingleton<SqlConverterFactory>();
    RemoveSharedSingleton<SqlDataFactory>();
    RemoveSharedSingleton<SqlDataTypeUtilities>();
    RemoveSharedSingleton<SqlTypeMetadataFactory>();
    RemoveSharedSingleton<TolvaSecurity>();
    SqlCDataPool::DestroyInstance();

    // The driver goes after the converter and metadata factories because they were given it as
    // their source of conversion flags. When no driver was registered the pointer is null and the
    // delete does nothing.
    delete driver;
    DSIDriverSingleton::SetInstance(nullptr, nullptr);
    TolvaSettingReader::Finalize();

    if (in_progress.m_threadPoolStarted && SingletonWrapperT<ThreadPool>::IsSet())
    {
        ThreadPool* pool = SingletonWrapperT<ThreadPool>::GetInstance();
        pool->Stop();
        // A pool that does not report itself stopped stays installed, so it is not taken away from
        // threads that may still run.
        if (pool->IsStopped())
        {
            SingletonWrapperT<ThreadPool>::SetInstance(nullptr);
        }
    }
    // The platform came up first and goes down last, after everything built on it.
    if (in_progress.m_platform)
    {
        Platform::UninitializePlatform();
    }
}

void SharedSingletonManager::LogVersionsAndLocation(IDriver& in_driver)
{
    static const char* const NS = "Tolva::DSI";
    static const char* const CLS = "SharedSingletonManager";
    static const char* const FN = "LogVersionsAndLocation";

    ILogger* log = in_driver.GetDriverLog();
    const LogLevel level = (nullptr == log) ? LOG_OFF : log->GetLogLevel();
    // Returns early only when both outputs are closed: no usable log, and tracing not enabled for
    // level 3.
    if ((LOG_OFF == level) && !tolva_trace_enabled(3))
    {
        return;
    }
    // The level is set to LOG_INFO for these lines, so that a log limited to errors still gets
    // them. A log that is off stays off, and the lines then go only to the trace.
    if (LOG_OFF != level)
    {
        log->SetLogLevel(LOG_INFO);
    }
    // One failed line must not keep the next from being written.
    auto logInfo = [&](auto in_write) {
        // A failure is first reported to the log; if that fails too, it goes to the trace. Nothing
        // escapes, so a logging problem cannot stop the start of the driver.
        try
        {
            in_write();
        }
        catch (...)
        {
            try
            {
                ErrorException::LogCurrentException(log, __FILE__, NS, CLS, FN, __LINE__);
            }
            catch (...)
            {
                TR4CE(1, "Exception thrown during %s", "INFO_LOG");
            }
        }
    };
    try
    {
        logInfo([&]() {
            // The format pads to two digits, so these numbers print as 10.02.14.1001.
            Impl::LogAndOrTr4ce(log, Impl::LOG_AND_TR4CE_INFO, true, __FILE__, NS, CLS, FN, __LINE__,
                                "SDK Version: %02d.%02d.%02d.%02d", 10, 2, 14, 1001);
        });
        logInfo([&]() {
            // The string is kept in a local because c_str() must stay valid during the logging
            // call.
            const tolva_string version = in_driver.GetProperty(DSI_DRIVER_VER)->GetWStringValue()->GetAsUTF8();
            Impl::LogAndOrTr4ce(log, Impl::LOG_AND_TR4CE_INFO, true, __FILE__, NS, CLS, FN, __LINE__,
                                "DSII Version: %s", version.c_str());
        });
        logInfo([&]() {
            const tolva_string location = DirectoryUtil::GetBinaryPath().GetAsUTF8();
            Impl::LogAndOrTr4ce(log, Impl::LOG_AND_TR4CE_INFO, true, __FILE__, NS, CLS, FN, __LINE__,
                                "Executing binary located at %s", location.c_str());
        });
    }
    catch (...)
    {
        try
        {
            TR4CE(1, "Wasn't able to log versions and/or location.");
            Impl::LogAndOrTr4ce(log, Impl::LOG_AND_TR4CE_ERROR, false, __FILE__, NS, CLS, FN, __LINE__,
                                "Wasn't able to log versions and/or location.");
        }
        catch (...)
        {
            TR4CE(1, "Exception thrown during %s", "ERROR_LOG");
        }
    }
    // Reached even after failed lines, since the handlers above swallow their exceptions;
    // otherwise the log would stay at LOG_INFO.
    if (LOG_OFF != level)
    {
        log->SetLogLevel(level);
    }
}

} // namespace DSI
} // namespace Tolva
