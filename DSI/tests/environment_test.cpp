// Tests of environment: Environment, EnvironmentTables.
#include "test_data_store.h"

#include "DSI/DSIEnvProperties.h"

#include <gtest/gtest.h>
#include <sqlext.h>

using namespace DSITest;

namespace {

// Gives each test its own environment on its own driver. The driver is declared first because the
// environment keeps a pointer to it and must be destroyed before it.
class Environment : public ::testing::Test
{
protected:
    TestDriver m_driver;
    TestEnvironment m_environment{&m_driver};
};

// Checks types along with values, because callers read these properties with the getter of the
// matching type. Keys without a default must throw.
TEST_F(Environment, AFreshEnvironmentHoldsItsDefaults)
{
    EXPECT_EQ(ATTR_UINT32, m_environment.GetProperty(DSI_ENV_OUTPUT_NTS)->GetType());
    EXPECT_EQ(1u, m_environment.GetProperty(DSI_ENV_OUTPUT_NTS)->GetUInt32Value());
    EXPECT_EQ(ATTR_UINT16, m_environment.GetProperty(DSI_ENV_MAX_DRIVER_CONNECTIONS)->GetType());
    EXPECT_EQ(0u, m_environment.GetProperty(DSI_ENV_MAX_DRIVER_CONNECTIONS)->GetUInt16Value());
    EXPECT_EQ(ATTR_INT32, m_environment.GetProperty(DSI_ENV_ODBC_VERSION)->GetType());
    EXPECT_EQ(3, m_environment.GetProperty(DSI_ENV_ODBC_VERSION)->GetInt32Value());
    // These two are present but empty. IsNull tells that apart from an absent string, which would
    // look the same when compared as text.
    for (DSIEnvPropertyKey key : {DSI_ENV_APPLICATION_KEY, DSI_ENV_PRIVATE_DRIVER_LOCATION})
    {
        EXPECT_EQ("", m_environment.GetProperty(key)->GetWStringValue()->GetAsUTF8());
        EXPECT_FALSE(m_environment.GetProperty(key)->GetWStringValue()->IsNull());
    }
    // Asking for a key that has no value throws instead of returning null, with the key as a
    // decimal number in the message parameter.
    for (DSIEnvPropertyKey key : {DSI_ENV_DATA_ACCESS_API, DSI_ENV_ALL})
    {
        const ErrorException error = ErrorOf([&]() { m_environment.GetProperty(key); });
        EXPECT_EQ("DSIEnvPropNotFound", error.GetMessageKeyOrText().GetAsUTF8());
        EXPECT_EQ(std::to_string(key), (*error.GetMessageParams())[0].GetAsUTF8());
    }
}

// Zero is refused whether it comes as a signed or an unsigned integer, and the stored value stays
// as it was.
TEST_F(Environment, NullTerminatedOutputCannotBeSwitchedOff)
{
    const ErrorException error = ErrorOf(
        [&]() { m_environment.SetProperty(DSI_ENV_OUTPUT_NTS, AttributeData::MakeNewInt32AttributeData(0)); });
    EXPECT_EQ("EnvAttrOutputNtsNotSupported", error.GetMessageKeyOrText().GetAsUTF8());
    // HYC00 is the ODBC state for an optional feature that is not implemented.
    EXPECT_EQ("HYC00", SqlStateOf(error));
    EXPECT_EQ(1u, m_environment.GetProperty(DSI_ENV_OUTPUT_NTS)->GetUInt32Value());
    // A nonzero value other than 1 is accepted without an error. The value is read back only after
    // the next call has stored 1.
    m_environment.SetProperty(DSI_ENV_OUTPUT_NTS, AttributeData::MakeNewInt32AttributeData(5));
    m_environment.SetProperty(DSI_ENV_OUTPUT_NTS, AttributeData::MakeNewUInt32AttributeData(1));
    EXPECT_EQ(1u, m_environment.GetProperty(DSI_ENV_OUTPUT_NTS)->GetUInt32Value());
    // The form the ODBC layer stores works the same way.
    EXPECT_EQ("EnvAttrOutputNtsNotSupported", KeyOf([&]() {
                  m_environment.SetProperty(DSI_ENV_OUTPUT_NTS, AttributeData::MakeNewUInt32AttributeData(0));
              }));
}

// The version has a default and is replaced. The data access key has none, so setting it adds an
// entry that can then be read.
TEST_F(Environment, OtherKeysAreReplacedOrAdded)
{
    m_environment.SetProperty(DSI_ENV_ODBC_VERSION, AttributeData::MakeNewInt32AttributeData(2));
    EXPECT_EQ(2, m_environment.GetProperty(DSI_ENV_ODBC_VERSION)->GetInt32Value());
    m_environment.SetProperty(DSI_ENV_DATA_ACCESS_API, AttributeData::MakeNewInt32AttributeData(3));
    EXPECT_EQ(3, m_environment.GetProperty(DSI_ENV_DATA_ACCESS_API)->GetInt32Value());
    // The environment hands out its driver's log and message source, not ones of its own.
    EXPECT_EQ(&m_driver, m_environment.GetParentDriver());
    EXPECT_EQ(m_driver.GetDriverLog(), m_environment.GetLog());
    EXPECT_EQ(m_driver.GetMessageSource().Get(), m_environment.GetMessageSource().Get());
    // Creating connections is left to derived classes; the base call throws.
    EXPECT_EQ("FuncNotSupported", KeyOf([&]() { m_environment.CreateConnection(nullptr); }));
}

TEST(EnvironmentTables, AttributesAndInformationTypesMapToTheirProperties)
{
    // The tables are one shared object, taken here by const reference.
    const DSIEnvProperties& tables = DSIEnvProperties::GetInstance();
    const std::pair<tolva_int32, DSIEnvPropertyKey> attributes[] = {{SQL_ATTR_OUTPUT_NTS, DSI_ENV_OUTPUT_NTS},
                                                                     {SQL_ATTR_ODBC_VERSION, DSI_ENV_ODBC_VERSION},
                                                                     {203, DSI_ENV_APPLICATION_KEY},
                                                                     {204, DSI_ENV_PRIVATE_DRIVER_LOCATION}};
    for (const auto& row : attributes)
    {
        // Set to a key that no row expects, so an output that was not written cannot pass.
        DSIEnvPropertyKey key = DSI_ENV_ALL;
        EXPECT_TRUE(tables.MapEnvAttrKeyToDSIEnvPropKey(row.first, key));
        EXPECT_EQ(row.second, key);
    }
    DSIEnvPropertyKey untouched = DSI_ENV_ALL;
    // Connection pooling and its matching rule are handled by the ODBC driver manager, so they
    // have no property here. A failed lookup leaves the output as it was.
    EXPECT_FALSE(tables.MapEnvAttrKeyToDSIEnvPropKey(SQL_ATTR_CONNECTION_POOLING, untouched));
    EXPECT_FALSE(tables.MapEnvAttrKeyToDSIEnvPropKey(SQL_ATTR_CP_MATCH, untouched));
    EXPECT_EQ(DSI_ENV_ALL, untouched);
    DSIEnvPropertyKey info = DSI_ENV_ALL;
    // Information types go through a separate lookup from attributes, although both lead to the
    // same set of keys.
    EXPECT_TRUE(tables.MapEnvInfoKeyToDSIEnvPropKey(SQL_MAX_DRIVER_CONNECTIONS, info));
    EXPECT_EQ(DSI_ENV_MAX_DRIVER_CONNECTIONS, info);
}

} // namespace
