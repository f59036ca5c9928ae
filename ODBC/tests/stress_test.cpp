// Two threads on shared handles: allocation and release (statements among
// them), attributes, information and diagnostics, a bounded number of rounds each.
#include "odbc_test_helpers.h"

#include <thread>

using namespace ODBCTest;

namespace {

const int STRESS_ROUNDS = 200;

void StressRounds(SQLHENV in_env, SQLHDBC in_dbc, std::atomic<int>& io_failures)
{
    for (int round = 0; round < STRESS_ROUNDS; ++round)
    {
        SQLHENV env = SQL_NULL_HENV;
        SQLHDBC dbc = SQL_NULL_HDBC;
        bool ok = SQL_SUCCESS == SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
        ok = ok && (SQL_SUCCESS == SQLFreeHandle(SQL_HANDLE_ENV, env));
        ok = ok && (SQL_SUCCESS == SQLAllocHandle(SQL_HANDLE_DBC, in_env, &dbc));
        SQLUINTEGER value = 0;
        SQLINTEGER length = 0;
        ok = ok && (SQL_SUCCESS == SQLSetConnectAttr(in_dbc, SQL_ATTR_METADATA_ID,
                                                     reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(round % 2)), 0));
        ok = ok && (SQL_SUCCESS == SQLGetConnectAttr(in_dbc, SQL_ATTR_METADATA_ID, &value, sizeof(value), &length));
        // A new statement reads the connection's attributes while the other
        // thread sets them.
        SQLHSTMT stmt = SQL_NULL_HSTMT;
        ok = ok && (SQL_SUCCESS == SQLAllocHandle(SQL_HANDLE_STMT, in_dbc, &stmt));
        ok = ok && (SQL_SUCCESS == SQLFreeHandle(SQL_HANDLE_STMT, stmt));
        SQLINTEGER version = 0;
        ok = ok && (SQL_SUCCESS == SQLGetEnvAttr(in_env, SQL_ATTR_ODBC_VERSION, &version, sizeof(version), &length));
        SQLCHAR name[64];
        SQLSMALLINT nameLength = 0;
        ok = ok && SQL_SUCCEEDED(SQLGetInfo(in_dbc, SQL_DBMS_NAME, name, sizeof(name), &nameLength));
        // A refused call posts on the shared connection while the other
        // thread may read its records.
        SQLGetInfo(in_dbc, 9999, name, sizeof(name), &nameLength);
        ReadDiagRecords(SQL_HANDLE_DBC, in_dbc);
        ok = ok && (SQL_SUCCESS == SQLFreeHandle(SQL_HANDLE_DBC, dbc));
        if (!ok)
        {
            ++io_failures;
        }
    }
}

} // namespace

TEST(Stress, TwoThreadsOnSharedHandles)
{
    Handles handles(true);
    ASSERT_EQ(SQL_SUCCESS, handles.Connect());
    std::atomic<int> failures{0};
    std::thread first(StressRounds, handles.m_env, handles.m_dbc, std::ref(failures));
    std::thread second(StressRounds, handles.m_env, handles.m_dbc, std::ref(failures));
    first.join();
    second.join();
    EXPECT_EQ(0, failures);
}
