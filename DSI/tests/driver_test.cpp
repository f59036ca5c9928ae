// Tests of driver: DriverDefaults, DriverInfoTypes.
#include "test_data_store.h"

#include "DSI/DSIDriverProperties.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "Support/PlatformAbstraction/TolvaSettingReader.h"

#include <gtest/gtest.h>
#include <sqlext.h>

using namespace DSITest;

namespace {

// One expected property. The type decides which of the two value fields is compared, so a row
// fills in the one that applies and leaves the other at 0 or null.
struct DriverDefault
{
    DSIDriverPropertyKey m_key;
    AttributeType m_type;
    // Wide enough for every integer type in the table, so one field serves 16-bit, 32-bit and
    // native-size values.
    tolva_uint64 m_number;
    // Read only for ATTR_WSTRING rows. It is null in the numeric rows and must not be used there.
    const char* m_text;
};

// Every key of a fresh driver; the application encoding (14) is checked apart.
const DriverDefault DRIVER_DEFAULTS[] = {
    {DSI_DRIVER_ACTIVE_ENVIRONMENTS, ATTR_UINT16, 0, nullptr},
    {DSI_DRIVER_ASYNC_MODE, ATTR_UINT32, 2, nullptr},
    {DSI_DRIVER_DRIVER_NAME, ATTR_WSTRING, 0, ""},
    {DSI_DRIVER_ODBC_VER, ATTR_WSTRING, 0, "03.80"},
    {DSI_DRIVER_VER, ATTR_WSTRING, 0, "10.02.1001"},
    {DSI_DRIVER_FILE_USAGE, ATTR_UINT16, 0, nullptr},
    {DSI_DRIVER_MAXIMUM_EXTRA_RETRIEVE_DATA_FOR_LENGTH, ATTR_INT32, 65532, nullptr},
    {DSI_DRIVER_MAXIMUM_PUSH_PARAM_DATA_CHUNK_SIZE, ATTR_INT32, 65532, nullptr},
    {DSI_DRIVER_MAXIMUM_RETRIEVE_DATA_CHUNK_SIZE, ATTR_INT32, 65532, nullptr},
    {DSI_DRIVER_NATIVE_SQL_BEFORE_PREPARE, ATTR_INT32, 0, nullptr},
    {DSI_DRIVER_ODBC_INTERFACE_CONFORMANCE, ATTR_UINT32, 1, nullptr},
    {DSI_RETRIEVE_DATA_ORDER_RESTRICTION, ATTR_INT16, 1, nullptr},
    {DSI_DRIVER_STANDARD_CLI_CONFORMANCE, ATTR_UINT32, 2, nullptr},
    {DSI_DRIVER_WIDE_STRING_DATA_ENCODING, ATTR_INT16, ENC_UTF32_LE, nullptr},
    {DSI_DRIVER_XOPEN_CLI_YEAR, ATTR_WSTRING, 0, "1995"},
    {DSI_DRIVER_KEEP_NUMSTRING_LEADING_ZERO, ATTR_UINT32, 0, nullptr},
    {DSI_MEM_MANAGER_STRATEGY, ATTR_UINT16, 2, nullptr},
    {DSI_MEM_MANAGER_MEMORY_LIMIT, ATTR_UINT_NATIVE, 2048, nullptr},
    {DSI_DRIVER_SUPPORTS_INTEGRATED_SECURITY, ATTR_UINT32, 0, nullptr},
    {DSI_DRIVER_PAD_LEADING_INTERVAL_FIELD, ATTR_UINT32, 0, nullptr},
    {DSI_FILTER_METADATA_SOURCE, ATTR_UINT32, 1, nullptr},
    {DSI_MEM_MANAGER_THRESHOLD_PERCENT, ATTR_UINT16, 80, nullptr},
    {DSI_DRIVER_KEEP_TIMESTAMPSTRING_FRACTION_ZERO, ATTR_UINT32, 0, nullptr},
    {DSI_DRIVER_KEEP_TIMESTRING_FRACTION_ZERO, ATTR_UINT32, 0, nullptr},
    {DSI_DRIVER_TRUNCATE_NUMSTRING_ZERO, ATTR_UINT32, 1, nullptr},
    {DSI_DRIVER_ASYNC_DBC_FUNCTIONS, ATTR_UINT32, 1, nullptr},
    {DSI_DRIVER_ALLOW_INCREASED_ODBC_STATEMENT_CONCURRENCY, ATTR_UINT32, 1, nullptr},
    {DSI_DRIVER_APPROXNUM_RADIX_IS_BINARY, ATTR_UINT32, 1, nullptr},
    {DSI_MEM_MANAGER_SWAP_DISK_LIMIT, ATTR_UINT_NATIVE, 0, nullptr},
    {DSI_DRIVER_ENABLE_DEFAULT_ENCODING_FOR_BINARY_CONVERSION, ATTR_UINT32, 0, nullptr},
    {DSI_DRIVER_ENCRYPT_SWAP_FILE, ATTR_UINT32, 0, nullptr},
    {DSI_DRIVER_UPDATECONNECTIONSETTINGS_REQUIRED, ATTR_UINT32, 1, nullptr},
    {DSI_DRIVER_TRANSACTION_CAPABILITY_KNOWN, ATTR_UINT32, 0, nullptr},
    {DSI_DRIVER_RELAXED_STATEMENT_STATE_MACHINE, ATTR_UINT32, 0, nullptr},
    {DSI_DRIVER_SUPPORT_TRANSLATION_SHARED_LIBRARY, ATTR_UINT32, 0, nullptr},
    {DSI_DRIVER_CLEANUP_IN_FORK_CHILD, ATTR_UINT32, 1, nullptr},
    {DSI_DRIVER_USE_STDLIB_STRTOD, ATTR_UINT32, 1, nullptr},
    {DSI_DRIVER_LOG_QUERY_AT_PREPARE, ATTR_INT32, 4, nullptr},
};

// Adds nothing but the one override, so the properties it answers with are those DSIDriver sets up
// itself.
class PlainDriver : public DSIDriver
{
public:
    // Null will do, because no test here asks this driver for an environment.
    IEnvironment* CreateEnvironment() override { return nullptr; }
};

class DriverDefaults : public ::testing::Test
{
protected:
    // The reader's settings are static and outlive a test. Finalizing it here keeps a setting made
    // in one test from changing the defaults seen by the next.
    void TearDown() override { TolvaSettingReader::Finalize(); }

};

// Walks the table, then checks the two keys left out of it. The size check at the end ties the
// table to the range 1 to 40, so a row that is added or removed must be matched there.
TEST_F(DriverDefaults, AFreshDriverAnswersKeysOneToFortyAsTheTableSays)
{
    PlainDriver driver;
    for (const DriverDefault& row : DRIVER_DEFAULTS)
    {
        const AttributeData* value = driver.GetProperty(row.m_key);
        // Ends the test at a missing property, since the following lines dereference the pointer.
        ASSERT_NE(nullptr, value) << row.m_key;
        // Type and value are checked separately: a number of the right size but the wrong type
        // would break callers that use the typed getters.
        EXPECT_EQ(row.m_type, value->GetType()) << "key " << row.m_key;
        if (ATTR_WSTRING == row.m_type)
        {
            EXPECT_EQ(row.m_text, value->GetWStringValue()->GetAsUTF8()) << "key " << row.m_key;
        }
        else
        {
            // NumberOf brings the differently sized integers to one type, so a single comparison
            // serves all numeric rows.
            EXPECT_EQ(row.m_number, NumberOf(*value)) << "key " << row.m_key;
        }
    }
    // Has no table row because its value is not a constant: it must equal the application encoding
    // in force when the test runs.
    const AttributeData* stringEncoding = driver.GetProperty(DSI_DRIVER_STRING_DATA_ENCODING);
    EXPECT_EQ(ATTR_INT16, stringEncoding->GetType());
    EXPECT_EQ(tolva_wstring::GetAppCharEncoding(), stringEncoding->GetInt16Value());
    // The principal is absent, not empty.
    EXPECT_TRUE(driver.GetProperty(DSI_DRIVER_SERVICE_PRINCIPAL_NAME)->GetWStringValue()->IsNull());
    // With keys 14 and 24, every key from 1 to 40.
    EXPECT_EQ(40u, sizeof(DRIVER_DEFAULTS) / sizeof(DRIVER_DEFAULTS[0]) + 2);
}

// Tries the neighbours of the valid range, 0 just below and 41 just above.
TEST_F(DriverDefaults, KeysOutsideTheTableAreNotFound)
{
    PlainDriver driver;
    for (tolva_int32 key : {0, 41})
    {
        // The cast is needed because the loop works with plain integers, not enumerators.
        const ErrorException error = ErrorOf([&]() { driver.GetProperty(static_cast<DSIDriverPropertyKey>(key)); });
        EXPECT_EQ("DSIDriverPropNotFound", error.GetMessageKeyOrText().GetAsUTF8());
        EXPECT_EQ(DSI_ERROR, error.GetComponentId());
        ASSERT_EQ(1u, error.GetMessageParams()->size());
        // The key is reported as a decimal number, so key 41 gives the parameter "41".
        EXPECT_EQ(std::to_string(key), (*error.GetMessageParams())[0].GetAsUTF8());
    }
}

// Each case writes one setting as text, builds a driver and reads one property. Unusable text must
// give the default, not an error.
TEST_F(DriverDefaults, MemorySettingsFallBackToTheirDefaults)
{
    struct Case
    {
        const char* m_setting;
        const char* m_text;
        DSIDriverPropertyKey m_key;
        // The value after any fallback, so for a rejected text this is the default from the table
        // above.
        tolva_uint64 m_expected;
    };
    // Both ends of the ranges are covered. A threshold of 100 or 0 is kept, while 101 falls back
    // to 80. Strategy 3 is kept, while 0 and 4 fall back to 2. A memory limit of 0 or -5 becomes
    // 2048. Encryption is switched on by exactly "1": "true", "yes" and " 1" with its leading
    // blank all leave it at 0.
    const Case cases[] = {
        {"MemoryManagerStrategy", "0", DSI_MEM_MANAGER_STRATEGY, 2},
        {"MemoryManagerStrategy", "4", DSI_MEM_MANAGER_STRATEGY, 2},
        {"MemoryManagerStrategy", "abc", DSI_MEM_MANAGER_STRATEGY, 2},
        {"MemoryManagerStrategy", "3", DSI_MEM_MANAGER_STRATEGY, 3},
        {"MemoryManagerMemoryLimit", "0", DSI_MEM_MANAGER_MEMORY_LIMIT, 2048},
        {"MemoryManagerMemoryLimit", "70000", DSI_MEM_MANAGER_MEMORY_LIMIT, 70000},
        {"MemoryManagerMemoryLimit", "-5", DSI_MEM_MANAGER_MEMORY_LIMIT, 2048},
        {"MemoryManagerThresholdPercent", "101", DSI_MEM_MANAGER_THRESHOLD_PERCENT, 80},
        {"MemoryManagerThresholdPercent", "100", DSI_MEM_MANAGER_THRESHOLD_PERCENT, 100},
        {"MemoryManagerThresholdPercent", "0", DSI_MEM_MANAGER_THRESHOLD_PERCENT, 0},
        {"MemoryManagerThresholdPercent", "70000", DSI_MEM_MANAGER_THRESHOLD_PERCENT, 80},
        {"MemoryManagerSwapDiskLimit", "512", DSI_MEM_MANAGER_SWAP_DISK_LIMIT, 512},
        {"MemoryManagerSwapDiskLimit", "x", DSI_MEM_MANAGER_SWAP_DISK_LIMIT, 0},
        {"EncryptSwapFile", "1", DSI_DRIVER_ENCRYPT_SWAP_FILE, 1},
        {"EncryptSwapFile", "true", DSI_DRIVER_ENCRYPT_SWAP_FILE, 0},
        {"EncryptSwapFile", "yes", DSI_DRIVER_ENCRYPT_SWAP_FILE, 0},
        {"EncryptSwapFile", " 1", DSI_DRIVER_ENCRYPT_SWAP_FILE, 0},
    };
    for (const Case& c : cases)
    {
        // Must come before the driver is built, so that the setting is in place when the driver
        // works out its properties.
        TolvaSettingReader::SetSetting(c.m_setting, c.m_text, true);
        {
            // The inner block destroys the driver before the reader is finalized below.
            PlainDriver driver;
            EXPECT_EQ(c.m_expected, NumberOf(*driver.GetProperty(c.m_key))) << c.m_setting << "=" << c.m_text;
        }
        // Drops the setting before the next case. Otherwise the settings of earlier cases would
        // pile up and each driver would see more than the one under test.
        TolvaSettingReader::Finalize();
    }
}

// SetProperty does not compare the key with the defaults: it replaces a value that exists and adds
// one that does not.
TEST_F(DriverDefaults, SetPropertyReplacesAndAnyKeyIsStored)
{
    PlainDriver driver;
    driver.SetProperty(DSI_DRIVER_ASYNC_MODE, AttributeData::MakeNewUInt32AttributeData(0));
    EXPECT_EQ(0u, driver.GetProperty(DSI_DRIVER_ASYNC_MODE)->GetUInt32Value());
    // This key is not among the defaults, so the call adds an entry where the previous one
    // replaced it.
    driver.SetProperty(DSI_DRIVER_ALL, AttributeData::MakeNewUInt32AttributeData(7));
    EXPECT_EQ(7u, driver.GetProperty(DSI_DRIVER_ALL)->GetUInt32Value());
    // The conversion switches read the properties.
    EXPECT_TRUE(driver.ShouldNumericToStringTruncateZero());
    // The switch was true from the default of 1. It turns false right after the change, so it
    // follows the current property and not a value saved at construction.
    driver.SetProperty(DSI_DRIVER_TRUNCATE_NUMSTRING_ZERO, AttributeData::MakeNewUInt32AttributeData(0));
    EXPECT_FALSE(driver.ShouldNumericToStringTruncateZero());
}

TEST_F(DriverDefaults, TheDriverHandsOutOneMessageSourceAndNoEventHandler)
{
    PlainDriver driver;
    // Compares the raw pointers: two calls must give the same object, not two equal ones.
    EXPECT_EQ(driver.GetMessageSource().Get(), driver.GetMessageSource().Get());
    // Null is a regular answer here, so a caller has to test for it before using the handler.
    EXPECT_EQ(nullptr, driver.GetEventHandler());
    EXPECT_FALSE(driver.IsDriverUnloading());
    // The flag starts out false and is raised by this call alone.
    driver.SetDriverUnloadingFlag();
    EXPECT_TRUE(driver.IsDriverUnloading());
}

// The prefix is static, so the test clears it at both ends. Between them it compares the result
// without the setting with the result once the setting is on.
TEST_F(DriverDefaults, TheLogFileNameTakesTheProcessPrefixOnlyWithTheSetting)
{
    // Removes a prefix that earlier code in the same process may have left, which would otherwise
    // be returned as it is.
    DSIDriver::SetDriverLogPrefix(tolva_wstring::Empty());
    EXPECT_EQ("", DSIDriver::GetDriverLogPrefix().GetAsUTF8());
    // The platform object supplies the user name, so it has to exist before the prefix is built.
    Platform::InitializePlatform(false, Platform::ODBC);
    TolvaSettingReader::SetSetting("UseLogPrefix", "TRUE", true);
    // The earlier call without the setting did not fix the answer: the prefix is built now that
    // the setting is on.
    const std::string prefix = DSIDriver::GetDriverLogPrefix().GetAsUTF8();
    // User name, underscore, process id, underscore: user "u1" in process 4242 gives "u1_4242_".
    const std::string expected = Platform::GetPlatform()->GetCurrentUserName().GetAsUTF8() + "_" +
                                 std::to_string(getpid()) + "_";
    EXPECT_EQ(expected, prefix);
    // Built once: a second caller shares it.
    EXPECT_EQ(prefix, DSIDriver::GetDriverLogPrefix().GetAsUTF8());
    // Comes after the last use of the platform and balances the initialization above.
    Platform::UninitializePlatform();
    // Clears the static prefix again, so log names in later tests do not pick it up.
    DSIDriver::SetDriverLogPrefix(tolva_wstring::Empty());
}

// Covers both outcomes of the lookup: a mapped type returns true and writes the key, an unmapped
// one returns false and writes nothing.
TEST(DriverInfoTypes, OnlyTheEightDriverTypesAreMapped)
{
    // Each pair holds the numeric information type first and the property key it must lead to
    // second.
    const std::pair<tolva_int32, DSIDriverPropertyKey> mapped[] = {
        {116, DSI_DRIVER_ACTIVE_ENVIRONMENTS},     {10023, DSI_DRIVER_ASYNC_DBC_FUNCTIONS},
        {10021, DSI_DRIVER_ASYNC_MODE},            {77, DSI_DRIVER_ODBC_VER},
        {84, DSI_DRIVER_FILE_USAGE},               {152, DSI_DRIVER_ODBC_INTERFACE_CONFORMANCE},
        {166, DSI_DRIVER_STANDARD_CLI_CONFORMANCE}, {10000, DSI_DRIVER_XOPEN_CLI_YEAR}};
    for (const auto& row : mapped)
    {
        // Starts from a key that no row expects, so a lookup that returned true without writing
        // its result would be noticed.
        DSIDriverPropertyKey key = DSI_DRIVER_ALL;
        EXPECT_TRUE(DSIDriverProperties::GetInstance().MapDriverInfoKeyToDSIDriverPropKey(row.first, key));
        EXPECT_EQ(row.second, key);
    }
    DSIDriverPropertyKey untouched = DSI_DRIVER_VER;
    // The DBMS name describes the data source and not the driver, so it has no entry in this
    // table.
    EXPECT_FALSE(DSIDriverProperties::GetInstance().MapDriverInfoKeyToDSIDriverPropKey(SQL_DBMS_NAME, untouched));
    EXPECT_EQ(DSI_DRIVER_VER, untouched);
}

} // namespace
