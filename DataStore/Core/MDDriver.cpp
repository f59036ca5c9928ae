// The data store's driver: its log, its message files, its fixed properties.
#include "DataStore/Core/MDDriver.h"

#include "DSI/DSIDriverPropertyKey.h"
#include "DataStore/Core/MDEnvironment.h"
#include "DataStore/Core/MDErrors.h"
#include "DataStore/Core/MDLog.h"
#include "DriverSupport/Directory/DSDirectoryUtils.h"
#include "DriverSupport/Logger/DSLoggerFactory.h"
#include "DriverSupport/Product/DSProductHelper.h"
#include "Support/AttributeData.h"

#include <atomic>
#include <cstdlib>
#include <mongoc/mongoc.h>
#include <mutex>

namespace Tolva {
namespace DocODBC {

using DriverSupport::DSProductHelper;
using Support::tolva_wstring;

namespace {

const char* const DRIVER_CLASS = "MDDriver";

#ifdef _WIN32
// The driver's ETW provider (the manifest among the DLL's resources names
// the same GUIDs).
#if defined(_WIN64)
const GUID ETW_PROVIDER_GUID = {0x880BD13D, 0x2842, 0x4A8E, {0x99, 0xF8, 0x9F, 0x64, 0x13, 0xCC, 0xB9, 0x87}};
#else
const GUID ETW_PROVIDER_GUID = {0xEEE3D7F3, 0xFF2D, 0x4A7B, {0xA2, 0x96, 0x5C, 0x9A, 0xA6, 0x9E, 0x99, 0x7B}};
#endif
#endif

// Pairs a message file's name with the component id its keys are raised under.
struct DriverMessageFile
{
    const char* m_name;
    tolva_int32 m_component;
};

// The id of "MDMessages" must stay equal to MD_ERROR, because ThrowKey raises its keys under that
// component. If the two differed, the errors would no longer point at this file.
const DriverMessageFile DRIVER_MESSAGE_FILES[] = {
    {"MDMessages", 19780}, {"SchemaMapMessages", 5067603}, {"DSMessages", 110}};

// Goes from false to true once and never back. It is atomic because IsMongoClientInitialized reads
// it without taking part in the call_once below.
std::atomic<bool> s_mongoClientInitialized{false};

// Runs at process exit, not when a driver is destroyed: the client library can't be started again
// after its cleanup, and a later driver in the same process may still need it.
void DriverCleanupMongoClient()
{
    mongoc_cleanup();
}

// Once per process, even when a later bootstrap makes a new driver.
void DriverInitMongoClient()
{
    static std::once_flag s_once;
    std::call_once(s_once, [] {
        mongoc_init();
        std::atexit(&DriverCleanupMongoClient);
        // Set last, so that a reader who sees true knows mongoc_init has returned.
        s_mongoClientInitialized = true;
    });
}

} // namespace

// The log comes first because the later steps write to it, and the client library's handler comes
// last, so a failure in an earlier step never leaves the library holding a pointer to this log.
MDDriver::MDDriver()
{
#ifdef _WIN32
    DriverSupport::DSLogger::SetPublisherGuid(&ETW_PROVIDER_GUID);
#endif
    try
    {
        m_driverLog = DriverSupport::DSLoggerFactory::CreateLogger(DSProductHelper::GetStandardizedDriverLogFileName());
        MD_LOG_ENTRANCE(m_driverLog.Get(), DRIVER_CLASS, "MDDriver");
        SetDriverPropertyValues();
        DSI::DSIMessageSource& messages = GetDSIMessageSource();
        for (const DriverMessageFile& file : DRIVER_MESSAGE_FILES)
        {
            messages.RegisterMessages(file.m_name, file.m_component);
        }
        messages.SetVendorName(DSProductHelper::GetVendorName());
        DSProductHelper::LogProductInfo(m_driverLog.Get());
        DriverInitMongoClient();
        // The library keeps this raw pointer and hands it back as in_userData. It stays valid
        // until the destructor puts the default handler back.
        mongoc_log_set_handler(&MDDriver::LoggingCallback, m_driverLog.Get());
    }
    catch (...)
    {
        // The destructor does not run for a constructor that throws, so the log is dropped here
        // before the exception goes on to the caller.
        m_driverLog.Clear();
        TOLVA_RETHROW;
    }
}

MDDriver::~MDDriver()
{
    // The client library may outlive this driver: it must not log into a freed log.
    mongoc_log_set_handler(mongoc_log_default_handler, nullptr);
    m_driverLog.Clear();
}

// Answers for the process, not for one driver: it stays true after the driver that started the
// library is gone.
bool MDDriver::IsMongoClientInitialized()
{
    return s_mongoClientInitialized;
}

DSI::IEnvironment* MDDriver::CreateEnvironment()
{
    return new MDEnvironment(this);
}

// The pointer is borrowed: the driver owns the log and frees it in its destructor.
Support::ILogger* MDDriver::GetDriverLog()
{
    return m_driverLog.Get();
}

void MDDriver::SetDriverPropertyValues()
{
    SetProperty(DSI::DSI_DRIVER_DRIVER_NAME,
                Support::AttributeData::MakeNewWStringAttributeData(DriverSupport::DSDirectoryUtils::GetDriverLibFileName()));
    SetProperty(DSI::DSI_DRIVER_STRING_DATA_ENCODING, Support::AttributeData::MakeNewInt16AttributeData(0));
    SetProperty(DSI::DSI_DRIVER_WIDE_STRING_DATA_ENCODING, Support::AttributeData::MakeNewInt16AttributeData(0));
    // Text read as SQL_C_BINARY is in the data encoding of its type (UTF-8
    // for both), whatever the engine computed it in: the string functions
    // give wide text in UTF-16.
    SetProperty(DSI::DSI_DRIVER_ENABLE_DEFAULT_ENCODING_FOR_BINARY_CONVERSION,
                Support::AttributeData::MakeNewUInt32AttributeData(1));
    SetProperty(DSI::DSI_DRIVER_VER,
                Support::AttributeData::MakeNewWStringAttributeData(DSProductHelper::GetVersionNumber()));
    SetProperty(DSI::DSI_DRIVER_SUPPORTS_INTEGRATED_SECURITY, Support::AttributeData::MakeNewUInt32AttributeData(1));
}

// Static because the C library takes a plain function pointer; the log therefore arrives through
// in_userData and not through a member.
void MDDriver::LoggingCallback(mongoc_log_level_t in_level, const char* in_domain, const char* in_message, void* in_userData)
{
    Support::ILogger* log = static_cast<Support::ILogger*>(in_userData);
    // Returns before any formatting. With the log off, the internal trace does not get the message
    // either, since both are fed by the macros below.
    if ((nullptr == log) || (Support::LOG_OFF == log->GetLogLevel()))
    {
        return;
    }
    // The domain serves as the log line's namespace, so a null one gets a fixed name.
    const char* const ns = (nullptr == in_domain) ? "mongoc" : in_domain;
    const char* const level = mongoc_log_level_str(in_level);
    const char* const text = (nullptr == in_message) ? "" : in_message;
    using namespace Support::Impl;
    switch (in_level)
    {
        case MONGOC_LOG_LEVEL_ERROR:
            // The text is an argument of "%s" and never the format itself: a message that contains
            // a percent sign would otherwise be read as a conversion.
            TOLVA_LOG_ERROR_AND_TR4CE(log, ns, "MongoCDriver", level, "%s", text);
            break;
        case MONGOC_LOG_LEVEL_CRITICAL:
            TOLVA_LOG_AND_TR4CE(log, LOG_AND_TR4CE_FATAL, Support::LOG_FATAL, ns, "MongoCDriver", level, "%s", text);
            break;
        case MONGOC_LOG_LEVEL_WARNING:
            TOLVA_LOG_AND_TR4CE(log, LOG_AND_TR4CE_WARNING, Support::LOG_WARNING, ns, "MongoCDriver", level, "%s",
                                text);
            break;
        case MONGOC_LOG_LEVEL_MESSAGE:
        // MESSAGE has no level of its own in the driver log and shares INFO.
        case MONGOC_LOG_LEVEL_INFO:
            TOLVA_LOG_AND_TR4CE(log, LOG_AND_TR4CE_INFO, Support::LOG_INFO, ns, "MongoCDriver", level, "%s", text);
            break;
        case MONGOC_LOG_LEVEL_DEBUG:
            TOLVA_LOG_AND_TR4CE(log, LOG_AND_TR4CE_DEBUG, Support::LOG_DEBUG, ns, "MongoCDriver", level, "%s", text);
            break;
        // Takes the library's TRACE level and any value the cases above do not name.
        default:
            TOLVA_LOG_AND_TR4CE(log, LOG_AND_TR4CE_TRACE, Support::LOG_TRACE, ns, "MongoCDriver", level, "%s", text);
            break;
    }
}

} // namespace DocODBC
} // namespace Tolva
