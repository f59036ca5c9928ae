// The exported functions called in-process: the driver's lifetime, handles,
// environment attributes and failures reported on handles.
#include "odbc_test_helpers.h"
#include "store/odbc_test_store.h"

#include <functional>

using namespace ODBCTest;

namespace {

// One call to make with no driver present, and the name its log line must carry.
struct GuardCase
{
    // Searched for between colons in stderr, so it has to be the name the driver logs, which for
    // SQLFreeHandle is SQLFreeHandle_IMPL.
    const char* m_name;
    std::function<SQLRETURN()> m_call;
};

// Puts an integer attribute value into the pointer argument of the attribute calls; it is not an
// address.
SQLPOINTER AsValue(SQLULEN in_value)
{
    return reinterpret_cast<SQLPOINTER>(in_value);
}

} // namespace

// Needs every earlier environment to have been freed, since a single live one keeps the driver up.
// The null handles then give SQL_ERROR, not SQL_INVALID_HANDLE, because the check for a driver
// comes before the check of the handle.
TEST(DriverLifetime, WithoutAnEnvironmentEveryOtherCallSaysTheDriverIsNotInitialized)
{
    SQLHANDLE out = SQL_NULL_HANDLE;
    SQLCHAR text[16];
    SQLSMALLINT length = 0;
    const GuardCase cases[] = {
        {"SQLAllocHandle", [&] { return SQLAllocHandle(SQL_HANDLE_DBC, nullptr, &out); }},
        {"SQLGetInfo", [&] { return SQLGetInfo(nullptr, SQL_DBMS_NAME, text, sizeof(text), &length); }},
        {"SQLGetDiagRec", [&] { return SQLGetDiagRec(SQL_HANDLE_ENV, nullptr, 1, text, nullptr, text, 8, &length); }},
        {"SQLSetEnvAttr", [&] { return SQLSetEnvAttr(nullptr, SQL_ATTR_ODBC_VERSION, AsValue(3), 0); }},
        {"SQLDisconnect", [&] { return SQLDisconnect(nullptr); }},
        {"SQLFreeHandle_IMPL", [&] { return SQLFreeHandle(SQL_HANDLE_ENV, nullptr); }},
        {"SQLExecDirect", [&] { return SQLExecDirect(nullptr, text, SQL_NTS); }},
    };
    // Stderr is captured afresh for each case, so the message of one call cannot satisfy the check
    // of the next.
    for (const GuardCase& c : cases)
    {
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(SQL_ERROR, c.m_call()) << c.m_name;
        const std::string written = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(std::string::npos, written.find(std::string(":") + c.m_name + ":")) << written;
        EXPECT_NE(std::string::npos, written.find(": Driver not yet initialized!\n")) << written;
    }
}

TEST(DriverLifetime, EachFirstEnvironmentBootstrapsAndTheLastFreeTearsDown)
{
    // The second round shows that the driver can start again after a complete teardown.
    for (int round = 0; round < 2; ++round)
    {
        // The counter is static and keeps counting across rounds and tests, so only its increase
        // is compared.
        const int calls = StoreControl::s_factoryCalls;
        SQLHENV first = SQL_NULL_HENV;
        SQLHENV second = SQL_NULL_HENV;
        ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &first));
        ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &second));
        EXPECT_EQ(calls + 1, StoreControl::s_factoryCalls) << "one bootstrap for both";
        // Freeing the environment that started the driver must not stop it while the second one
        // lives; the calls on second below depend on that.
        EXPECT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_ENV, first));
        SQLHDBC dbc = SQL_NULL_HDBC;
        EXPECT_EQ(SQL_SUCCESS, SQLSetEnvAttr(second, SQL_ATTR_ODBC_VERSION, AsValue(SQL_OV_ODBC3), 0));
        EXPECT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_DBC, second, &dbc)) << "the driver stays for the other one";
        EXPECT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_DBC, dbc));
        EXPECT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_ENV, second));
        ::testing::internal::CaptureStderr();
        // second is a stale value by now. The call still gives SQL_ERROR with the log line,
        // because without a driver the handle is not looked up.
        EXPECT_EQ(SQL_ERROR, SQLAllocHandle(SQL_HANDLE_DBC, second, &dbc));
        EXPECT_NE(std::string::npos, ::testing::internal::GetCapturedStderr().find("Driver not yet initialized!"));
    }
}

TEST(DriverLifetime, AFailedFirstAllocationLeavesNoDriver)
{
    // Makes the first allocation fail during startup. The flag is static, so it is cleared
    // straight after the call; left on, it would reach the later allocations.
    StoreControl::s_noDriverLog = true;
    SQLHENV env = SQL_NULL_HENV;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(SQL_ERROR, SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env));
    ::testing::internal::GetCapturedStderr();
    StoreControl::s_noDriverLog = false;
    // A failed allocation must leave a null handle in the output.
    EXPECT_EQ(SQL_NULL_HENV, env);

    // A non-null input handle is refused, and the driver it made goes too.
    EXPECT_EQ(SQL_INVALID_HANDLE, SQLAllocHandle(SQL_HANDLE_ENV, reinterpret_cast<SQLHANDLE>(8), &env));
    EXPECT_EQ(SQL_NULL_HENV, env);
    SQLHDBC dbc = SQL_NULL_HDBC;
    ::testing::internal::CaptureStderr();
    // A running driver answers a null environment with SQL_INVALID_HANDLE, so SQL_ERROR and the
    // log line prove that the refused allocation left none behind.
    EXPECT_EQ(SQL_ERROR, SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc));
    EXPECT_NE(std::string::npos, ::testing::internal::GetCapturedStderr().find("Driver not yet initialized!"));
}

TEST(Handles, NullAndUnknownHandlesAreRefusedWithoutRecords)
{
    // The live environment keeps the driver running, so the null handles below get as far as the
    // handle check and give SQL_INVALID_HANDLE.
    Handles handles(true);
    // The outputs start with values other than null, 0 and SQL_FALSE, so the checks below can tell
    // that a refused call cleared them.
    SQLHANDLE out = reinterpret_cast<SQLHANDLE>(1);
    SQLSMALLINT length = 7;
    SQLUSMALLINT supported = SQL_TRUE;
    SQLCHAR text[16];
    EXPECT_EQ(SQL_INVALID_HANDLE, SQLAllocHandle(SQL_HANDLE_DBC, SQL_NULL_HANDLE, &out));
    EXPECT_EQ(SQL_NULL_HANDLE, out);
    EXPECT_EQ(SQL_INVALID_HANDLE, SQLGetInfoW(SQL_NULL_HDBC, SQL_DBMS_NAME, nullptr, 0, &length));
    EXPECT_EQ(0, length);
    EXPECT_EQ(SQL_INVALID_HANDLE, SQLGetFunctions(SQL_NULL_HDBC, SQL_API_SQLCONNECT, &supported));
    EXPECT_EQ(SQL_FALSE, supported);
    EXPECT_EQ(SQL_INVALID_HANDLE, SQLFreeHandle(SQL_HANDLE_DBC, SQL_NULL_HANDLE));
    EXPECT_EQ(SQL_INVALID_HANDLE, SQLGetDiagRec(SQL_HANDLE_DBC, SQL_NULL_HANDLE, 1, text, nullptr, text, 8, &length));
    EXPECT_EQ(SQL_INVALID_HANDLE, SQLGetEnvAttr(SQL_NULL_HENV, SQL_ATTR_ODBC_VERSION, text, 4, nullptr));
    // The connection handle is live; the call is refused for the statement handle type given with
    // it.
    EXPECT_EQ(SQL_INVALID_HANDLE, SQLEndTran(SQL_HANDLE_STMT, handles.m_dbc, SQL_COMMIT));
    // Here the input environment is valid and the handle type is what fails, which gives SQL_ERROR
    // instead of SQL_INVALID_HANDLE.
    EXPECT_EQ(SQL_ERROR, SQLAllocHandle(5, handles.m_env, &out));
    EXPECT_EQ(SQL_INVALID_HANDLE, SQLExecDirect(SQL_NULL_HSTMT, text, SQL_NTS));
    EXPECT_EQ(SQL_INVALID_HANDLE, SQLCopyDesc(SQL_NULL_HDESC, SQL_NULL_HDESC));
    // A negative buffer length wins over the unknown handle.
    EXPECT_EQ(SQL_ERROR, SQLGetDiagRec(SQL_HANDLE_DBC, SQL_NULL_HANDLE, 1, text, nullptr, text, -1, &length));
    // The failures above must not have been posted on the two live handles, not even those that
    // were given one of them.
    EXPECT_TRUE(ReadDiagRecords(SQL_HANDLE_ENV, handles.m_env).empty());
    EXPECT_TRUE(ReadDiagRecords(SQL_HANDLE_DBC, handles.m_dbc).empty());
}

TEST(Handles, StatementsNeedAConnectedConnection)
{
    Handles handles(true);
    SQLHANDLE out = SQL_NULL_HANDLE;
    // The connection is allocated but not yet connected, so the refusal is recorded on it as
    // 08003. The same call succeeds once Connect has run.
    EXPECT_EQ(SQL_ERROR, SQLAllocHandle(SQL_HANDLE_STMT, handles.m_dbc, &out));
    EXPECT_EQ("08003", StatesOf(ReadDiagRecords(SQL_HANDLE_DBC, handles.m_dbc))) << "not connected";
    ASSERT_EQ(SQL_SUCCESS, handles.Connect());
    ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_STMT, handles.m_dbc, &out));
    EXPECT_NE(static_cast<SQLHANDLE>(SQL_NULL_HANDLE), out);
    // Freed here, before the destructor of handles disconnects and frees the connection.
    EXPECT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_STMT, out));
}

TEST(Handles, WithValidationOnHandlesAreSmallNumbersAndStaleOnesAreRefused)
{
    // The driver reads its settings when it starts, so this has to come before the first
    // environment is allocated.
    WriteDriverSettings("EnableODBCHandleValidation=1");
    {
        // The inner scope frees the environment, and with it the driver, before the default
        // settings are written back for the next start.
        Handles handles(true);
        // Values count up from 1 across all kinds of handle: the environment gets 1, the
        // connection 2, and the second connection below 3.
        EXPECT_EQ(reinterpret_cast<SQLHANDLE>(1), handles.m_env);
        EXPECT_EQ(reinterpret_cast<SQLHANDLE>(2), handles.m_dbc);
        SQLHDBC second = SQL_NULL_HDBC;
        ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_DBC, handles.m_env, &second));
        ASSERT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_DBC, second));
        SQLCHAR text[32];
        SQLSMALLINT length = 0;
        // With validation on, a freed handle is looked up and refused, and so is freeing it a
        // second time.
        EXPECT_EQ(SQL_INVALID_HANDLE, SQLGetInfo(second, SQL_DBMS_NAME, text, sizeof(text), &length));
        EXPECT_EQ(SQL_INVALID_HANDLE, SQLFreeHandle(SQL_HANDLE_DBC, second));
        // A connection's handle is no environment's.
        EXPECT_EQ(SQL_INVALID_HANDLE, SQLSetEnvAttr(handles.m_dbc, SQL_ATTR_ODBC_VERSION, AsValue(3), 0));
        EXPECT_EQ(SQL_INVALID_HANDLE, SQLFreeHandle(SQL_HANDLE_ENV, handles.m_dbc));
        // The freed value comes back first.
        SQLHDBC third = SQL_NULL_HDBC;
        ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_DBC, handles.m_env, &third));
        // 3 was freed above, so it is handed out again before a new value such as 4.
        EXPECT_EQ(second, third);
        EXPECT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_DBC, third));
    }
    WriteDriverSettings();
}

TEST(Handles, FreeingAnEnvironmentUnregistersItsConnections)
{
    WriteDriverSettings("EnableODBCHandleValidation=1");
    // Keeps the driver running when the other environment is freed. Without it the last check
    // would meet a stopped driver and get SQL_ERROR, not SQL_INVALID_HANDLE.
    SQLHENV keeper = SQL_NULL_HENV;
    ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &keeper));
    {
        SQLHENV env = SQL_NULL_HENV;
        SQLHDBC dbc = SQL_NULL_HDBC;
        ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env));
        ASSERT_EQ(SQL_SUCCESS, SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, AsValue(SQL_OV_ODBC3), 0));
        ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc));
        // Succeeds although dbc was not freed first: the environment takes its connections with
        // it. dbc is stale from here on, which can be tested only with validation, since handles
        // that are plain addresses are not checked.
        ASSERT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_ENV, env));
        SQLSMALLINT length = 0;
        EXPECT_EQ(SQL_INVALID_HANDLE, SQLGetInfo(dbc, SQL_DBMS_NAME, nullptr, 0, &length))
            << "the connection went with its environment";
    }
    EXPECT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_ENV, keeper));
    WriteDriverSettings();
}

TEST(EnvironmentAttributes, TheVersionComesFirstAndARefusedOneChangesNothing)
{
    // Allocated directly because Handles would set the version, and this test needs an environment
    // that has none yet.
    SQLHENV env = SQL_NULL_HENV;
    ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env));
    SQLINTEGER value = 0;
    SQLINTEGER length = 0;
    // Before a version is set, reading and setting other attributes both fail with the sequence
    // error HY010. The version itself can be read and shows the default, SQL_OV_ODBC3.
    EXPECT_EQ(SQL_ERROR, SQLGetEnvAttr(env, SQL_ATTR_CONNECTION_POOLING, &value, sizeof(value), &length));
    EXPECT_EQ("HY010", StatesOf(ReadDiagRecords(SQL_HANDLE_ENV, env)));
    EXPECT_EQ(SQL_ERROR, SQLSetEnvAttr(env, SQL_ATTR_CONNECTION_POOLING, AsValue(SQL_CP_OFF), 0));
    EXPECT_EQ("HY010", StatesOf(ReadDiagRecords(SQL_HANDLE_ENV, env)));
    EXPECT_EQ(SQL_SUCCESS, SQLGetEnvAttr(env, SQL_ATTR_ODBC_VERSION, &value, sizeof(value), &length));
    EXPECT_EQ(SQL_OV_ODBC3, value);

    // A value that is no known version gives HY024. StatesOf returns that state alone, so the
    // earlier HY010 record is gone.
    EXPECT_EQ(SQL_ERROR, SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, AsValue(5), 0));
    EXPECT_EQ("HY024", StatesOf(ReadDiagRecords(SQL_HANDLE_ENV, env)));
    EXPECT_EQ(SQL_SUCCESS, SQLGetEnvAttr(env, SQL_ATTR_ODBC_VERSION, &value, sizeof(value), &length));
    EXPECT_EQ(SQL_OV_ODBC3, value) << "the refused version must not be stored";
    EXPECT_EQ(SQL_ERROR, SQLGetEnvAttr(env, SQL_ATTR_CONNECTION_POOLING, &value, sizeof(value), &length))
        << "and the version counts as not set";

    // The refusal is not final: a valid version is still accepted afterwards and stored.
    EXPECT_EQ(SQL_SUCCESS, SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, AsValue(SQL_OV_ODBC2), 0));
    EXPECT_EQ(SQL_SUCCESS, SQLGetEnvAttr(env, SQL_ATTR_ODBC_VERSION, &value, sizeof(value), &length));
    EXPECT_EQ(SQL_OV_ODBC2, value);
    EXPECT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_ENV, env));
}

TEST(EnvironmentAttributes, ValuesOnceTheVersionIsSet)
{
    // No connection is made, because one would freeze the environment's attributes.
    Handles handles(false);
    // One attribute set and then read back: m_state holds the states expected after the set, and
    // m_read the value expected after the read, where -1 means the buffer was left alone.
    struct Case
    {
        SQLINTEGER m_attribute;
        SQLULEN m_set;
        SQLRETURN m_setResult;
        const char* m_state;
        SQLRETURN m_getResult;
        SQLINTEGER m_read;
    };
    // An accepted value is read back as given, even 7 for pooling, while a refused one leaves the
    // old: SQL_ATTR_OUTPUT_NTS still reads SQL_TRUE after SQL_FALSE gave HYC00.
    const Case cases[] = {
        {SQL_ATTR_CONNECTION_POOLING, 7, SQL_SUCCESS, "", SQL_SUCCESS, 7},
        {SQL_ATTR_CP_MATCH, SQL_CP_RELAXED_MATCH, SQL_SUCCESS, "", SQL_SUCCESS, SQL_CP_RELAXED_MATCH},
        {SQL_ATTR_OUTPUT_NTS, SQL_FALSE, SQL_ERROR, "HYC00", SQL_SUCCESS, SQL_TRUE},
        {SQL_ATTR_OUTPUT_NTS, SQL_TRUE, SQL_SUCCESS, "", SQL_SUCCESS, SQL_TRUE},
        {203, 0, SQL_ERROR, "HY000", SQL_SUCCESS, 0},
        // The driver manager's Unicode type: UTF-16 under unixODBC.
        {1065, 0, SQL_ERROR, "HY000", SQL_SUCCESS, 1},
        {SQL_MAX_DRIVER_CONNECTIONS, 0, SQL_ERROR, "HY000", SQL_NO_DATA, -1},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.m_setResult, SQLSetEnvAttr(handles.m_env, c.m_attribute, AsValue(c.m_set), 0)) << c.m_attribute;
        EXPECT_EQ(c.m_state, StatesOf(ReadDiagRecords(SQL_HANDLE_ENV, handles.m_env))) << c.m_attribute;
        if (203 == c.m_attribute)
        {
            continue;
        }
        // Starts at -1 so that SQL_NO_DATA, which writes nothing, can be told from a value of 0.
        SQLINTEGER value = -1;
        SQLINTEGER length = 0;
        EXPECT_EQ(c.m_getResult, SQLGetEnvAttr(handles.m_env, c.m_attribute, &value, sizeof(value), &length))
            << c.m_attribute;
        EXPECT_EQ(c.m_read, value) << c.m_attribute;
        // The read clears what the set left behind: after a refused SQL_FALSE the HYC00 record is
        // there, and after the read there is none.
        EXPECT_TRUE(ReadDiagRecords(SQL_HANDLE_ENV, handles.m_env).empty()) << c.m_attribute;
    }
}

TEST(EnvironmentAttributes, AConnectionFreezesThemUntilItIsFreed)
{
    Handles handles(false);
    SQLHDBC first = SQL_NULL_HDBC;
    SQLHDBC second = SQL_NULL_HDBC;
    ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_DBC, handles.m_env, &first));
    ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_DBC, handles.m_env, &second));
    // Refused even though SQL_OV_ODBC3 is the version already set: any set is out of sequence
    // while a connection exists.
    EXPECT_EQ(SQL_ERROR, SQLSetEnvAttr(handles.m_env, SQL_ATTR_ODBC_VERSION, AsValue(SQL_OV_ODBC3), 0));
    EXPECT_EQ("HY010", StatesOf(ReadDiagRecords(SQL_HANDLE_ENV, handles.m_env)));
    ASSERT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_DBC, first));
    // One connection is left, so the freeze still holds. It ends only when second is freed too.
    EXPECT_EQ(SQL_ERROR, SQLSetEnvAttr(handles.m_env, SQL_ATTR_CONNECTION_POOLING, AsValue(SQL_CP_OFF), 0));
    ASSERT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_DBC, second));
    EXPECT_EQ(SQL_SUCCESS, SQLSetEnvAttr(handles.m_env, SQL_ATTR_CONNECTION_POOLING, AsValue(SQL_CP_OFF), 0));
    // Ending transactions with no connection is an error without a record.
    EXPECT_EQ(SQL_ERROR, SQLEndTran(SQL_HANDLE_ENV, handles.m_env, SQL_COMMIT));
    EXPECT_TRUE(ReadDiagRecords(SQL_HANDLE_ENV, handles.m_env).empty());
}

TEST(Failures, AStandardExceptionGivesExactlyOneGeneralError)
{
    // Both versions are run because the general error has a different state in each, HY000 in ODBC
    // 3 and S1000 in ODBC 2.
    for (SQLINTEGER version : {SQL_OV_ODBC3, SQL_OV_ODBC2})
    {
        Handles handles(false, version);
        SQLHDBC dbc = SQL_NULL_HDBC;
        // Set after Handles is built, so only the allocation below meets it.
        StoreControl::s_failConnectionAllocation = true;
        EXPECT_EQ(SQL_ERROR, SQLAllocHandle(SQL_HANDLE_DBC, handles.m_env, &dbc));
        EXPECT_EQ(SQL_NULL_HDBC, dbc);
        // No connection came into being, so the error is recorded on the environment, the input
        // handle of the call.
        const std::vector<DiagRecordText> records = ReadDiagRecords(SQL_HANDLE_ENV, handles.m_env);
        ASSERT_EQ(1u, records.size());
        EXPECT_EQ((SQL_OV_ODBC2 == version) ? "S1000" : "HY000", records[0].m_state);
        // The one record must carry both the text of the exception and the general wording.
        EXPECT_NE(std::string::npos, records[0].m_message.find("the test store refused a connection"))
            << records[0].m_message;
        EXPECT_NE(std::string::npos, records[0].m_message.find("General error")) << records[0].m_message;
    }
}
