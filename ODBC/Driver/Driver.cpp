// The ODBC layer's one process-wide object.
#include "ODBC/Driver/Driver.h"

#include "DSI/DSIDriverSingleton.h"
#include "DSI/IDriver.h"
#include "DSI/IEnvironment.h"
#include "DSI/ODBCSemantics.h"
#include "DSI/SharedSingletonManager.h"
#include "ODBC/ConnectionSettings/ODBCIniReader.h"
#include "ODBC/Connection/Connection.h"
#include "ODBC/Connection/ConnectionState.h"
#include "ODBC/Descriptor/AppDescriptor.h"
#include "ODBC/Environment/Environment.h"
#include "ODBC/Statement/Statement.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/LogHelpers.h"
#include "Support/PlatformAbstraction/DMCharacteristics.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/PlatformAbstraction/TolvaSettingReader.h"
#include "Support/TolvaAbort.h"
#include "Support/Variant.h"

#include <algorithm>
#include <sql.h>

namespace Tolva {
namespace ODBC {

// Builds, hands out and tears down the one Driver object and maps ODBC handles to objects through
// it. GetDriver creates the instance on first use, and construction starts the shared singletons,
// queries the data store driver, reads the settings and picks the handle maps. Environments are
// created and freed under m_criticalSection; freeing the last one empties the instance slot and
// passes the driver to the caller. The slot is written only under DriverSingletonLock. The static
// flags below hold their defaults until Initialize overwrites them.
bool Driver::s_disableOdbcAsyncExecution = false;
bool Driver::s_allowSqlGetDataToBeCancelledOrRunAsynchronously = false;
bool Driver::s_directCellOutput = true;
bool Driver::s_allowIncreasedStmtConc = true;

namespace {

const char* const DRIVER_NS = "Tolva::ODBC";
const char* const DRIVER_CLASS = "Driver";

// The singleton slot: never deletes the driver, only hands it out.
std::atomic<Driver*> s_driverInstance{nullptr};

// A function-local static is built on the first call, so the lock is ready even if another file's
// static initialization asks for the driver.
const CriticalSection& DriverSingletonLock()
{
    static const CriticalSection s_lock;
    return s_lock;
}

// Empty means the default; anything else by the lenient boolean rules.
bool GetBooleanTolvaSettingReaderProperty(const char* in_key, bool in_default)
{
    const std::string value = TolvaSettingReader::ReadSetting(in_key);
    return value.empty() ? in_default : Variant(value).GetBoolValue();
}

// The message of the exception being handled, for standard error.
std::string DriverStartFailureText()
{
    const tolva_wstring message = ErrorException::GetCurrentExceptionMessage();
    const EncodingType encoding = tolva_wstring::GetAppCharEncoding();
    // The ANSI conversion needs a known encoding, and startup can fail before one is set; the text
    // then goes out as UTF-8 behind a notice.
    if (ENC_INVALID == encoding)
    {
        return "Initialization failed before the ANSI character encoding was set. Therefore the driver cannot "
               "print the error message properly: " +
               message.GetAsUTF8();
    }
    return message.GetAsAnsiString(encoding);
}

} // namespace

// The null pointers and false flags must be in place before Initialize runs, because its failure
// path reads m_dsiLog and m_sharedSingletonsInitialized to decide what to report and undo.
Driver::Driver()
    : m_dsiLog(nullptr), m_eventHandler(nullptr), m_isHandleValidationEnabled(false),
      m_sharedSingletonsInitialized(false)
{
    Initialize();
}

// Each step has its own handler: an exception must not leave a destructor, and a failed library
// unload must not keep the singletons from being released.
Driver::~Driver()
{
    try
    {
        ODBCIniReader::UnloadODBCInstLib();
    }
    catch (...)
    {
        TR4CE(1, "~Driver: unloading the installer library failed.");
    }
    try
    {
        DestroySingletons();
    }
    catch (...)
    {
        TR4CE(1, "~Driver: releasing the shared singletons failed.");
    }
}

// Double-checked creation: the common case is one atomic load without the lock. If the constructor
// throws, the slot stays null and the next call tries again.
Driver* Driver::GetDriver()
{
    Driver* driver = s_driverInstance.load(std::memory_order_acquire);
    if (nullptr != driver)
    {
        return driver;
    }
    CriticalSectionLock lock(DriverSingletonLock());
    // Another thread may have built the driver while this one waited for the lock, so the slot is
    // read again. Relaxed order is enough here, since the lock already orders this read after that
    // thread's store.
    driver = s_driverInstance.load(std::memory_order_relaxed);
    if (nullptr == driver)
    {
        driver = new Driver();
        // The release store pairs with the acquire loads outside the lock: a thread that sees the
        // pointer also sees the fully constructed object.
        s_driverInstance.store(driver, std::memory_order_release);
    }
    return driver;
}

// For callers that know the driver exists: it never creates one, and an empty slot trips the
// assertion.
Driver* Driver::GetDriverUnchecked()
{
    Driver* driver = s_driverInstance.load(std::memory_order_acquire);
    TOLVA_ASSERT_AS(nullptr != driver, "result");
    return driver;
}

// Gives null before the first GetDriver has finished and after the driver has been taken out of
// the slot.
Driver* Driver::GetDriverIfAny()
{
    return s_driverInstance.load(std::memory_order_acquire);
}

// Moves ownership out of the slot, so the driver is destroyed with the returned AutoPtr. Requires
// an existing driver whose environments are all freed; a later GetDriver builds a new one.
AutoPtr<Driver> Driver::TakeDriver()
{
    CriticalSectionLock lock(DriverSingletonLock());
    Driver* driver = s_driverInstance.load(std::memory_order_relaxed);
    TOLVA_ASSERT_AS(nullptr != driver, "HasInstance()");
    s_driverInstance.store(nullptr, std::memory_order_seq_cst);
    TOLVA_ASSERT_AS(driver->m_environments.empty(), "result->m_environments.empty()");
    return AutoPtr<Driver>(driver);
}

// Works in two stages because the cleanup differs: a failure of the shared singletons is only
// reported and rethrown, while a later failure also has to undo what has been started.
void Driver::Initialize()
{
    try
    {
        DSI::SharedSingletonManager::Initialize(Platform::ODBC);
    }
    catch (...)
    {
        // Nothing is up and there is no log: standard error is the only
        // place the reason can go.
        Platform::SetLogToStdErr(true);
        Platform::LogToStdErr("[ODBC] Driver initialization error: " + DriverStartFailureText());
        throw;
    }
    // Set only after success, so that DestroySingletons calls Uninitialize only for an Initialize
    // that completed.
    m_sharedSingletonsInitialized = true;
    try
    {
        // Comes first in this stage because it fetches the log; failures after that can be written
        // there instead of to standard error.
        InitializeSingletons();
        DSI::IDriver* dsiDriver = DSI::DSIDriverSingleton::GetDSIDriver();
        TOLVA_ASSERT_AS(nullptr != dsiDriver, "dsiDriver");
        m_odbcSemantics = dsiDriver->CreateODBCSemantics();
        m_eventHandler = dsiDriver->GetEventHandler();
        const AttributeData* concurrency =
            dsiDriver->GetProperty(DSI::DSI_DRIVER_ALLOW_INCREASED_ODBC_STATEMENT_CONCURRENCY);
        // A missing property counts as off and only the value 1 turns this on, so the initial true
        // does not survive a successful start.
        s_allowIncreasedStmtConc = (nullptr != concurrency) && (1 == concurrency->GetUInt32Value());
        s_allowSqlGetDataToBeCancelledOrRunAsynchronously =
            GetBooleanTolvaSettingReaderProperty("SqlGetDataCanBeCancelledOrRunAsynchronously", false);
        s_disableOdbcAsyncExecution = GetBooleanTolvaSettingReaderProperty("DisableOdbcAsyncExecution", false);
        s_directCellOutput = GetBooleanTolvaSettingReaderProperty("DirectCellOutput", true);
        // Has to follow the settings above, since it reports the flags they set.
        LogStartInformation();
        InitializeHandleMaps(TolvaSettingReader::GetEnableODBCHandleValidation());
    }
    catch (...)
    {
        // The report comes before the teardown because it may write to a log owned by the data
        // store driver. The cleanup has to happen here: when a constructor throws, the object's
        // own destructor does not run.
        ReportInitializationFailure();
        DestroySingletons();
        throw;
    }
}

// Must be called from inside a catch block, as both branches read the exception being handled. Its
// own failures are swallowed so that the caller still cleans up and rethrows the original one.
void Driver::ReportInitializationFailure()
{
    try
    {
        if (nullptr != m_dsiLog)
        {
            ErrorException::LogCurrentException(m_dsiLog, __FILE__, DRIVER_NS, DRIVER_CLASS, "Initialize", __LINE__);
            // The data store driver that owns the log is about to go.
            m_dsiLog = nullptr;
        }
        else
        {
            Platform::SetLogToStdErr(true);
            Platform::LogToStdErr("[ODBC] Driver initialization error: " + DriverStartFailureText());
        }
    }
    catch (...)
    {
        TR4CE(1, "Reporting a failed driver start failed too.");
    }
}

void Driver::InitializeSingletons()
{
    m_dsiLog = DSI::DSIDriverSingleton::GetDSIDriver()->GetDriverLog();
    ConnectionState::InstallSingletons();
}

// Leaves early when neither log nor trace wants the lines, which saves building all the strings.
void Driver::LogStartInformation()
{
    if (!Impl::WillLogOrTr4ce(m_dsiLog, LOG_INFO))
    {
        return;
    }
    // Serves the lines with a single text argument; in_format must contain exactly one %s.
    auto info = [this](const char* in_format, const std::string& in_text) {
        TOLVA_LOG_AND_TR4CE(m_dsiLog, Impl::LOG_AND_TR4CE_INFO, LOG_INFO, DRIVER_NS, DRIVER_CLASS, "Initialize",
                            in_format, in_text.c_str());
    };
    // Each of the three settings is logged only when it differs from its default, so a missing
    // line means the default is in force.
    if (s_allowSqlGetDataToBeCancelledOrRunAsynchronously)
    {
        TOLVA_LOG_AND_TR4CE(m_dsiLog, Impl::LOG_AND_TR4CE_INFO, LOG_INFO, DRIVER_NS, DRIVER_CLASS, "Initialize",
                            "SqlGetDataCanBeCancelledOrRunAsynchronously enabled by config.");
    }
    if (s_disableOdbcAsyncExecution)
    {
        TOLVA_LOG_AND_TR4CE(m_dsiLog, Impl::LOG_AND_TR4CE_INFO, LOG_INFO, DRIVER_NS, DRIVER_CLASS, "Initialize",
                            "DisableOdbcAsyncExecution enabled by config (async execution support disabled).");
    }
    if (!s_directCellOutput)
    {
        TOLVA_LOG_AND_TR4CE(m_dsiLog, Impl::LOG_AND_TR4CE_INFO, LOG_INFO, DRIVER_NS, DRIVER_CLASS, "Initialize",
                            "DirectCellOutput disabled by config (every cell goes through a converter).");
    }
    info("Default Database CHAR Encoding: %s", tolva_wstring::GetEncodingName(tolva_wstring::GetDatabaseCharEncoding()));
    info("Default Database WCHAR Encoding: %s",
         tolva_wstring::GetEncodingName(tolva_wstring::GetDatabaseWCharEncoding()));
    info("Driver ANSI CHAR Encoding: %s", tolva_wstring::GetEncodingName(tolva_wstring::GetAppCharEncoding()));
    info("Driver Manager WCHAR Encoding: %s",
         tolva_wstring::GetEncodingName(tolva_wstring::GetDriverManagerEncoding()));
    const DMCharacteristics* manager = SingletonWrapperT<DMCharacteristics>::GetInstance();
    TOLVA_LOG_AND_TR4CE(m_dsiLog, Impl::LOG_AND_TR4CE_INFO, LOG_INFO, DRIVER_NS, DRIVER_CLASS, "Initialize",
                        "Detected Driver Manager: %s, %s", manager->GetDriverManagerName().c_str(),
                        manager->GetDriverManagerVersion().c_str());
    info("Locale name: %s", Platform::GetPlatform()->GetLocaleName().GetAsUTF8());
    // The pointer size in bytes times eight: 8 bytes give 64, 4 bytes give 32.
    TOLVA_LOG_AND_TR4CE(m_dsiLog, Impl::LOG_AND_TR4CE_INFO, LOG_INFO, DRIVER_NS, DRIVER_CLASS, "Initialize",
                        "Bitness: %d-bit", static_cast<int>(8 * sizeof(void*)));
}

// Picks one kind of map for all five handle types, and the flag records the choice because
// GetDescriptor searches differently for each kind. Must run before any handle is registered or
// looked up.
void Driver::InitializeHandleMaps(bool in_enableHandleValidation)
{
    m_isHandleValidationEnabled = in_enableHandleValidation;
    if (in_enableHandleValidation)
    {
        m_statementMap = new GeneratedHandleMap<Statement>(m_handleGenerator);
        m_connectionMap = new GeneratedHandleMap<Connection>(m_handleGenerator);
        m_environmentMap = new GeneratedHandleMap<Environment>(m_handleGenerator);
        m_descriptorMap = new GeneratedHandleMap<Descriptor>(m_handleGenerator);
        m_appDescriptorMap = new GeneratedHandleMap<AppDescriptor>(m_handleGenerator);
    }
    else
    {
        m_statementMap = new PointerToHandleMap<Statement>();
        m_connectionMap = new PointerToHandleMap<Connection>();
        m_environmentMap = new PointerToHandleMap<Environment>();
        m_descriptorMap = new PointerToHandleMap<Descriptor>();
        m_appDescriptorMap = new PointerToHandleMap<AppDescriptor>();
    }
}

// Serves both a failed start and the destructor, so it has to cope with a partly started driver.
void Driver::DestroySingletons()
{
    // Created by the data store driver, so it is released before the shared singletons are shut
    // down.
    m_odbcSemantics.Clear();
    ConnectionState::UninstallSingletons();
    if (m_sharedSingletonsInitialized)
    {
        // Cleared before the call, so a second pass does not uninitialize again, even if this one
        // throws.
        m_sharedSingletonsInitialized = false;
        DSI::SharedSingletonManager::Uninitialize();
    }
}

// Reports failure by return code instead of an exception, and writes out_handle only on success.
SQLRETURN Driver::CreateEnvironment(SQLHANDLE* out_handle)
{
    TOLVA_LOG_AND_TR4CE(m_dsiLog, Impl::LOG_AND_TR4CE_FUNCTION_ENTRANCE, LOG_TRACE, DRIVER_NS, DRIVER_CLASS,
                        "CreateEnvironment", "unused");
    CriticalSectionLock lock(m_criticalSection);
    // Owns the new environment until Detach. Being declared after the lock, it is destroyed before
    // the lock is released, so a failed creation is undone while other threads are still kept out.
    AutoPtr<Environment> environment;
    try
    {
        AutoPtr<DSI::IEnvironment> dsiEnvironment(DSI::DSIDriverSingleton::GetDSIDriver()->CreateEnvironment());
        environment = new Environment(dsiEnvironment);
        // Registered before the property is set, so that a warning raised by that call can already
        // reach the environment's diagnostics.
        environment->GetDSIEnvironment()->RegisterWarningListener(&environment->GetDiagManager());
        environment->GetDSIEnvironment()->SetProperty(DSI::DSI_ENV_DATA_ACCESS_API,
                                                      AttributeData::MakeNewInt32AttributeData(0));
        // Listed before the handle is made: if this throws, there is no handle to take back.
        m_environments.push_back(environment.Get());
        try
        {
            *out_handle = RegisterEnvironment(environment.Get());
        }
        catch (...)
        {
            // The entry just added is still the last one because the lock is held, so this removes
            // the right one before the environment is deleted.
            m_environments.pop_back();
            throw;
        }
        // Nothing after this can throw. From here the environment lives until FreeEnvironment
        // deletes it.
        environment.Detach();
        return SQL_SUCCESS;
    }
    catch (...)
    {
        // Logging can throw as well, and that must not replace the SQL_ERROR the caller expects.
        try
        {
            ErrorException::LogCurrentException(m_dsiLog, __FILE__, DRIVER_NS, DRIVER_CLASS, "CreateEnvironment",
                                                __LINE__);
        }
        catch (...)
        {
            TR4CE(1, "Exception thrown during %s", "EXCEPTION_LOG_SWALLOW_EXCEPTIONS");
        }
        return SQL_ERROR;
    }
}

// Fills out_driver only when the last environment goes. The caller must let that pointer destroy
// the driver after this call has returned, because the lock held here is a member of the driver.
SQLRETURN Driver::FreeEnvironment(SQLHANDLE in_handle, AutoPtr<Driver>& out_driver)
{
    TOLVA_LOG_AND_TR4CE(m_dsiLog, Impl::LOG_AND_TR4CE_FUNCTION_ENTRANCE, LOG_TRACE, DRIVER_NS, DRIVER_CLASS,
                        "FreeEnvironment", "unused");
    CriticalSectionLock lock(m_criticalSection);
    Environment* environment = GetEnvironment(in_handle);
    const auto found = std::find(m_environments.begin(), m_environments.end(), environment);
    // The pointer is checked against the list before anything here dereferences it, so a null or
    // unlisted result gives SQL_INVALID_HANDLE.
    if ((nullptr == environment) || (m_environments.end() == found))
    {
        return SQL_INVALID_HANDLE;
    }
    m_environments.erase(found);
    // No lookup may find it while it goes.
    UnregisterEnvironment(environment->GetHandle());
    // Comes after the unregistering, which still needs the object to read its handle.
    delete environment;
    if (m_environments.empty())
    {
        // The order is m_criticalSection first, then the singleton lock; code that needs both must
        // keep to it, or two threads can deadlock.
        CriticalSectionLock singletonLock(DriverSingletonLock());
        TOLVA_ASSERT_AS(this == s_driverInstance.load(std::memory_order_relaxed), "HasInstance()");
        // Emptied before the driver is handed over, so a new GetDriver call builds a fresh driver
        // instead of returning the one about to be destroyed.
        s_driverInstance.store(nullptr, std::memory_order_seq_cst);
        out_driver.Attach(this);
    }
    return SQL_SUCCESS;
}

SQLHANDLE Driver::RegisterEnvironment(Environment* in_environment)
{
    TOLVA_LOG_AND_TR4CE(m_dsiLog, Impl::LOG_AND_TR4CE_FUNCTION_ENTRANCE, LOG_TRACE, DRIVER_NS, DRIVER_CLASS,
                        "RegisterEnvironment", "unused");
    return m_environmentMap->GenerateHandle(in_environment);
}

SQLHANDLE Driver::RegisterConnection(Connection* in_connection)
{
    TOLVA_LOG_AND_TR4CE(m_dsiLog, Impl::LOG_AND_TR4CE_FUNCTION_ENTRANCE, LOG_TRACE, DRIVER_NS, DRIVER_CLASS,
                        "RegisterConnection", "unused");
    return m_connectionMap->GenerateHandle(in_connection);
}

SQLHANDLE Driver::RegisterStatement(Statement* in_statement)
{
    TOLVA_LOG_AND_TR4CE(m_dsiLog, Impl::LOG_AND_TR4CE_FUNCTION_ENTRANCE, LOG_TRACE, DRIVER_NS, DRIVER_CLASS,
                        "RegisterStatement", "unused");
    return m_statementMap->GenerateHandle(in_statement);
}

// Uses a different map from RegisterAppDescriptor, so the handle must be removed with
// UnregisterImplDescriptor.
SQLHANDLE Driver::RegisterImplDescriptor(Descriptor* in_descriptor)
{
    TOLVA_LOG_AND_TR4CE(m_dsiLog, Impl::LOG_AND_TR4CE_FUNCTION_ENTRANCE, LOG_TRACE, DRIVER_NS, DRIVER_CLASS,
                        "RegisterImplDescriptor", "unused");
    return m_descriptorMap->GenerateHandle(in_descriptor);
}

// With validation on, GetDescriptor searches this map first; with it off, GetDescriptor does not
// consult it.
SQLHANDLE Driver::RegisterAppDescriptor(AppDescriptor* in_descriptor)
{
    TOLVA_LOG_AND_TR4CE(m_dsiLog, Impl::LOG_AND_TR4CE_FUNCTION_ENTRANCE, LOG_TRACE, DRIVER_NS, DRIVER_CLASS,
                        "RegisterAppDescriptor", "unused");
    return m_appDescriptorMap->GenerateHandle(in_descriptor);
}

AppDescriptor* Driver::GetAppDescriptor(SQLHANDLE in_handle) const
{
    // Without validation a handle is any descriptor's address: the type is
    // asked of the object.
    return dynamic_cast<AppDescriptor*>(GetDescriptor(in_handle));
}

// With validation off, one map serves both kinds of descriptor, since the handle is the address
// itself. With validation on, each kind is registered in its own map and both may have to be
// searched.
Descriptor* Driver::GetDescriptor(SQLHANDLE in_handle) const
{
    if (!m_isHandleValidationEnabled)
    {
        return m_descriptorMap->MapHandle(in_handle);
    }
    AppDescriptor* application = m_appDescriptorMap->MapHandle(in_handle);
    if (nullptr != application)
    {
        return application;
    }
    // Reached when no application descriptor has the handle. GetAppDescriptor then gets null from
    // its cast if the object found here is of another type.
    return m_descriptorMap->MapHandle(in_handle);
}

// FreeEnvironment calls this before deleting the object, so a lookup cannot return a dangling
// pointer.
void Driver::UnregisterEnvironment(SQLHANDLE in_handle)
{
    m_environmentMap->RemoveHandle(in_handle);
}

void Driver::UnregisterConnection(SQLHANDLE in_handle)
{
    m_connectionMap->RemoveHandle(in_handle);
}

void Driver::UnregisterStatement(SQLHANDLE in_handle)
{
    m_statementMap->RemoveHandle(in_handle);
}

void Driver::UnregisterImplDescriptor(SQLHANDLE in_handle)
{
    m_descriptorMap->RemoveHandle(in_handle);
}

// Counterpart of RegisterAppDescriptor: it leaves m_descriptorMap alone, so a handle made by
// RegisterImplDescriptor is not removed here.
void Driver::UnregisterAppDescriptor(SQLHANDLE in_handle)
{
    m_appDescriptorMap->RemoveHandle(in_handle);
}

} // namespace ODBC
} // namespace Tolva
