// The defaults every driver starts with, keys 1 to 40.
#include "DSI/DSIDriver.h"

#include "DSI/DSIPropertyUtilities.h"
#include "DSI/MemoryManager.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/DMCharacteristics.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/PlatformAbstraction/StringUtilities.h"
#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/PlatformAbstraction/TolvaSettingReader.h"
#include "Support/TolvaAbort.h"

#include <cstring>

namespace Tolva {
namespace DSI {

namespace {

// Gives a new driver its starting properties: fixed numbers from a table, then version and text
// values, then values that depend on settings. The DSIDriver constructor runs
// SetDefaultPropertyValues, which passes everything to SetProperty, so a later step may replace an
// earlier one. Settings that are missing, malformed or out of range fall back to a usable value
// instead of failing the construction. A row's type matters to readers: DSIDriverSingleton, for
// instance, fetches the chunk sizes as int32 and the swap-file flag as uint32.
struct DriverNumericDefault
{
    DSIDriverPropertyKey m_key;
    AttributeType m_type;
    tolva_uint64 m_value;
};

// In the order they are stored; the version, the text values and the
// values taken from settings follow them.
const DriverNumericDefault s_driverNumericDefaults[] = {
    {DSI_DRIVER_ACTIVE_ENVIRONMENTS, ATTR_UINT16, 0},
    {DSI_DRIVER_ALLOW_INCREASED_ODBC_STATEMENT_CONCURRENCY, ATTR_UINT32, 1},
    {DSI_DRIVER_FILE_USAGE, ATTR_UINT16, 0},
    {DSI_DRIVER_MAXIMUM_EXTRA_RETRIEVE_DATA_FOR_LENGTH, ATTR_INT32, 65532},
    {DSI_DRIVER_MAXIMUM_RETRIEVE_DATA_CHUNK_SIZE, ATTR_INT32, 65532},
    {DSI_DRIVER_MAXIMUM_PUSH_PARAM_DATA_CHUNK_SIZE, ATTR_INT32, 65532},
    {DSI_DRIVER_NATIVE_SQL_BEFORE_PREPARE, ATTR_INT32, 0},
    {DSI_DRIVER_ODBC_INTERFACE_CONFORMANCE, ATTR_UINT32, 1},
    {DSI_RETRIEVE_DATA_ORDER_RESTRICTION, ATTR_INT16, 1},
    {DSI_DRIVER_STANDARD_CLI_CONFORMANCE, ATTR_UINT32, 2},
    {DSI_DRIVER_KEEP_NUMSTRING_LEADING_ZERO, ATTR_UINT32, 0},
    {DSI_DRIVER_TRUNCATE_NUMSTRING_ZERO, ATTR_UINT32, 1},
    {DSI_DRIVER_PAD_LEADING_INTERVAL_FIELD, ATTR_UINT32, 0},
    {DSI_DRIVER_KEEP_TIMESTAMPSTRING_FRACTION_ZERO, ATTR_UINT32, 0},
    {DSI_DRIVER_KEEP_TIMESTRING_FRACTION_ZERO, ATTR_UINT32, 0},
    {DSI_FILTER_METADATA_SOURCE, ATTR_UINT32, 1},
    {DSI_DRIVER_APPROXNUM_RADIX_IS_BINARY, ATTR_UINT32, 1},
    {DSI_DRIVER_ENABLE_DEFAULT_ENCODING_FOR_BINARY_CONVERSION, ATTR_UINT32, 0},
    {DSI_DRIVER_ENCRYPT_SWAP_FILE, ATTR_UINT32, 0},
    {DSI_DRIVER_UPDATECONNECTIONSETTINGS_REQUIRED, ATTR_UINT32, 1},
    {DSI_DRIVER_TRANSACTION_CAPABILITY_KNOWN, ATTR_UINT32, 0},
    {DSI_DRIVER_RELAXED_STATEMENT_STATE_MACHINE, ATTR_UINT32, 0},
    {DSI_DRIVER_SUPPORT_TRANSLATION_SHARED_LIBRARY, ATTR_UINT32, 0},
    {DSI_DRIVER_CLEANUP_IN_FORK_CHILD, ATTR_UINT32, 1},
    {DSI_DRIVER_USE_STDLIB_STRTOD, ATTR_UINT32, 1},
    {DSI_DRIVER_WIDE_STRING_DATA_ENCODING, ATTR_INT16, ENC_UTF32_LE},
    {DSI_DRIVER_SUPPORTS_INTEGRATED_SECURITY, ATTR_UINT32, 0},
    {DSI_DRIVER_ASYNC_DBC_FUNCTIONS, ATTR_UINT32, 1},
    {DSI_DRIVER_ASYNC_MODE, ATTR_UINT32, 2},
    {DSI_DRIVER_LOG_QUERY_AT_PREPARE, ATTR_INT32, 4},
};

// "03.52" under the DataDirect driver manager, else "03.80".
tolva_wstring DriverOdbcVersion()
{
    // IsSet comes first, so the instance is asked for only when there is one; with none set the
    // answer is "03.80".
    if (SingletonWrapperT<DMCharacteristics>::IsSet() &&
        (SingletonWrapperT<DMCharacteristics>::GetInstance()->GetDriverManagerName() == DDDM_NAME))
    {
        return tolva_wstring("03.52");
    }
    return tolva_wstring("03.80");
}

// The configured encoding wins. If it is invalid or reading it raises an ErrorException, the
// string class works out its own, which has to be initialized before it is read.
EncodingType DriverAppCharEncoding()
{
    EncodingType encoding = ENC_INVALID;
    try
    {
        encoding = TolvaSettingReader::GetAppCharEncoding();
    }
    catch (const ErrorException&)
    {
        encoding = ENC_INVALID;
    }
    if (ENC_INVALID == encoding)
    {
        tolva_wstring::InitializeAppCharEncoding();
        encoding = tolva_wstring::GetAppCharEncoding();
    }
    return encoding;
}

// The setting as a number of the property's type; empty or bad text gives in_default.
template <typename T>
T ReadMemorySetting(const tolva_string& in_text, T (*in_convert)(const tolva_string&, bool), T in_default)
{
    // Only the text is judged here, so callers check the range themselves: "" for the threshold
    // gives 80 at once, while "150" converts and is turned down by the caller. Exceptions other
    // than ErrorException pass through.
    if (in_text.empty())
    {
        return in_default;
    }
    try
    {
        return in_convert(in_text, true);
    }
    catch (const ErrorException&)
    {
        return in_default;
    }
}

} // namespace

void DSIDriver::SetDefaultPropertyValues()
{
    // These rows go in first because the encryption setting below may replace one of them. A throw
    // part way through leaves the stored values to the constructor's handler.
    for (const DriverNumericDefault& row : s_driverNumericDefaults)
    {
        SetProperty(row.m_key, DSIPropertyUtilities::MakeNumericValue(row.m_type, row.m_value));
    }
    // Stored as "10.02.1001"; the 14 does not appear in the text.
    SetDefaultDriverVersion(10, 2, 14, 1001);
    SetProperty(DSI_DRIVER_DRIVER_NAME, AttributeData::MakeNewWStringAttributeData(tolva_wstring::Empty()));
    SetProperty(DSI_DRIVER_ODBC_VER, AttributeData::MakeNewWStringAttributeData(DriverOdbcVersion()));
    SetProperty(DSI_DRIVER_XOPEN_CLI_YEAR, AttributeData::MakeNewWStringAttributeData(tolva_wstring("1995")));
    // Kept as int16, the same type as the wide-string encoding in the table.
    SetProperty(DSI_DRIVER_STRING_DATA_ENCODING,
                AttributeData::MakeNewInt16AttributeData(static_cast<tolva_int16>(DriverAppCharEncoding())));
    // A null string, not an empty one: no principal.
    SetProperty(DSI_DRIVER_SERVICE_PRINCIPAL_NAME, AttributeData::MakeNewWStringAttributeData(tolva_wstring()));
    // Only the exact text "1" turns encryption on; "true" or "01" leaves the table's 0.
    // SetProperty deletes that 0 when the 1 replaces it.
    if ("1" == TolvaSettingReader::GetEncryptSwapFile())
    {
        SetProperty(DSI_DRIVER_ENCRYPT_SWAP_FILE, AttributeData::MakeNewUInt32AttributeData(1));
    }
    SetMemoryManagerPropertyValues();
}

void DSIDriver::SetDefaultDriverVersion(tolva_int32 in_major, tolva_int32 in_minor, tolva_int32 in_revision,
                                        tolva_int32 in_build)
{
    // The widths in the format are minimums, so a major version of 100 would print three digits
    // and break the fixed layout. These ranges keep the text at 2+1+2+1+4 = 10 characters, which
    // fits the buffer with its terminator.
    TOLVA_ASSERT((0 <= in_major) && (in_major <= 99) && (0 <= in_minor) && (in_minor <= 99) && (0 <= in_build) &&
                 (in_build <= 9999));
    char version[16];
    snprintf(version, sizeof(version), "%02d.%02d.%04d", static_cast<int>(in_major), static_cast<int>(in_minor),
             static_cast<int>(in_build));
    TOLVA_ASSERT(10 == strlen(version));
    SetProperty(DSI_DRIVER_VER, AttributeData::MakeNewWStringAttributeData(tolva_wstring(version)));
}

void DSIDriver::SetMemoryManagerPropertyValues()
{
    tolva_uint16 strategy = ReadMemorySetting<tolva_uint16>(TolvaSettingReader::GetMemoryStrategy(),
                                                            &NumberConverter::ConvertStringToUInt16, 2);
    // The setting may be a well-formed number that names no strategy, so it is checked after the
    // conversion.
    if (!MemoryManager::IsValidMemoryStrategy(strategy))
    {
        strategy = DSI_MEM_STRATEGY_REG_MEM_DISK_SWAP;
    }
    tolva_unsigned_native limit = ReadMemorySetting<tolva_unsigned_native>(
        TolvaSettingReader::GetMemoryLimit(), &NumberConverter::ConvertStringToUIntNative, 2048);
    // Zero is not accepted as a limit: a setting of "0" gives 2048, just as a missing one does.
    if (0 == limit)
    {
        limit = 2048;
    }
    tolva_uint16 threshold = ReadMemorySetting<tolva_uint16>(TolvaSettingReader::GetMemoryThresholdPercent(),
                                                             &NumberConverter::ConvertStringToUInt16, 80);
    // 0 to 100 are kept as they are; 101 becomes 80, not 100.
    if (threshold > 100)
    {
        threshold = 80;
    }
    // Unlike the memory limit, a zero here is stored as it stands, and it is also the default.
    const tolva_unsigned_native swapLimit = ReadMemorySetting<tolva_unsigned_native>(
        TolvaSettingReader::GetSwapDiskLimit(), &NumberConverter::ConvertStringToUIntNative, 0);

    // All four values are settled before the first is stored, each with the width it was read in.
    SetProperty(DSI_MEM_MANAGER_STRATEGY, AttributeData::MakeNewUInt16AttributeData(strategy));
    SetProperty(DSI_MEM_MANAGER_MEMORY_LIMIT, AttributeData::MakeNewUIntNativeAttributeData(limit));
    SetProperty(DSI_MEM_MANAGER_THRESHOLD_PERCENT, AttributeData::MakeNewUInt16AttributeData(threshold));
    SetProperty(DSI_MEM_MANAGER_SWAP_DISK_LIMIT, AttributeData::MakeNewUIntNativeAttributeData(swapLimit));
}

} // namespace DSI
} // namespace Tolva
