// A small data store for the DSI tests: a driver over the DSI default
// bases whose engine runs scripted statements, and the DSIDriverFactory
// that hands it to the bootstrap.
#pragma once

#include "DSI/DSIConnection.h"
#include "DSI/DSIDataEngine.h"
#include "DSI/DSIDriver.h"
#include "DSI/DSIEnvironment.h"
#include "DSI/DSIStatement.h"
#include "DSI/IQueryExecutor.h"
#include "DSI/IResult.h"
#include "DSI/IResults.h"
#include "Support/tests/recording_listener.h"
#include "Support/tests/recording_logger.h"
#include "Support/tests/thrown_error.h"
#include "Support/tests/type_support.h"

#include <functional>
#include <string>
#include <vector>

namespace DSITest {

using namespace Tolva;
using namespace Tolva::DSI;

// How the next DSIDriverFactory call behaves.
struct TestFactoryControl
{
    static int s_calls;
    static bool s_fail;
    static LogLevel s_driverLogLevel;
};

class TestDriver : public DSIDriver
{
public:
    TestDriver();
    ~TestDriver() override;

    IEnvironment* CreateEnvironment() override;
    ILogger* GetDriverLog() override { return &m_log; }

    SupportTest::RecordingLogger m_log;
    // The driver the factory made last, while it lives.
    static TestDriver* s_current;
};

class TestEnvironment : public DSIEnvironment
{
public:
    explicit TestEnvironment(IDriver* in_driver) : DSIEnvironment(in_driver) {}
    IConnection* CreateConnection() override;
    using DSIEnvironment::CreateConnection;
};

class TestConnection : public DSIConnection
{
public:
    explicit TestConnection(IEnvironment* in_environment, bool in_initializeDefaults = true)
        : DSIConnection(in_environment, in_initializeDefaults)
    {
    }

    IStatement* CreateStatement() override;
    void Disconnect() override {}
    void DoReset() override { ++m_resets; }
    bool IsValidCatalog(const tolva_wstring& in_catalog) override { return !in_catalog.IsEqual(m_refusedCatalog); }

    using DSIConnection::SetConnectionSettings;

    int m_resets = 0;
    tolva_wstring m_refusedCatalog = tolva_wstring("refused");
};

class TestStatement : public DSIStatement
{
public:
    explicit TestStatement(IConnection* in_connection, bool in_initializeDefaults = true)
        : DSIStatement(in_connection, in_initializeDefaults)
    {
    }

    IDataEngine* CreateDataEngine() override;

    // The texts the engines of this statement prepared, in order.
    std::vector<std::string> m_prepared;
};

// Prepares scripted statements: "ROWS n" counts n rows, "ROWS ?" an unknown
// count, "SELECT" gives a result set, "PARAM" has a parameter, "NONE" no
// result, "TWO" two row counts, "FAIL" and "FAIL2" post one and two errors,
// "WARN" posts a warning and counts 1 row, "THROW" throws, "BADSTATUS"
// marks its parameter set failed without an error.
class TestDataEngine : public DSIDataEngine
{
public:
    explicit TestDataEngine(TestStatement* in_statement) : DSIDataEngine(in_statement), m_statement(*in_statement) {}

    IQueryExecutor* Prepare(const tolva_wstring& in_sqlQuery) override;
    using DSIDataEngine::IsDirectExecute;

private:
    TestStatement& m_statement;
};

// A row count, or a result set without columns.
class TestResult : public IResult
{
public:
    TestResult(ResultType in_type, bool in_hasRowCount, tolva_unsigned_native in_rowCount)
        : m_type(in_type), m_hasRowCount(in_hasRowCount), m_rowCount(in_rowCount)
    {
    }

    tolva_unsigned_native BulkFetch(tolva_unsigned_native, const std::vector<IBulkProcessor*>&) override { return 0; }
    void CloseCursor() override {}
    void SetDataNeeded(tolva_uint16, bool) override {}
    bool GetDataNeeded(tolva_uint16) override { return true; }
    ICellmark* MarkCell(tolva_uint16) override { return nullptr; }
    ResultType GetResultType() override { return m_type; }
    bool HasRowCount() override { return m_hasRowCount; }
    tolva_unsigned_native GetRowCount() override { return m_rowCount; }
    using IResult::GetRowCount;
    using IResult::RetrieveData;
    IColumns* GetSelectColumns() override { return nullptr; }
    bool IsBulkFetchSupported(std::set<unsigned int>&) override { return false; }
    void SetCursorType(DSICursorType) override {}
    void SetFetchRowsetSize(tolva_unsigned_native) override {}
    bool Move(DSIDirection, tolva_signed_native) override { return false; }

private:
    ResultType m_type;
    bool m_hasRowCount;
    tolva_unsigned_native m_rowCount;
};

// The older results form over owned results.
class TestResults : public IResults
{
public:
    void Add(TestResult* in_result) { m_results.push_back(in_result); }
    ~TestResults() override;

    IResult* GetCurrentResult() override { return (m_position < m_results.size()) ? m_results[m_position] : nullptr; }
    tolva_uint16 GetResultsCount() override { return static_cast<tolva_uint16>(m_results.size()); }
    bool Next() override { return ++m_position < m_results.size(); }
    void Reset() override { m_position = 0; }

private:
    std::vector<TestResult*> m_results;
    size_t m_position = 0;
};

// Makes a test data store's driver, environment, connection and statement
// without the bootstrap.
struct TestObjects
{
    TestObjects();
    ~TestObjects();

    AutoPtr<TestDriver> m_driver;
    AutoPtr<TestEnvironment> m_environment;
    AutoPtr<TestConnection> m_connection;
    AutoPtr<TestStatement> m_statement;
    SupportTest::RecordingWarningListener m_listener;
};

// A numeric value whatever its width, signed values as their bits.
inline tolva_uint64 NumberOf(const AttributeData& in_value)
{
    switch (in_value.GetType())
    {
        case ATTR_UINT16: return in_value.GetUInt16Value();
        case ATTR_INT16:
        case ATTR_INT32: return static_cast<tolva_uint64>(static_cast<tolva_int64>(in_value.GetInt32Value()));
        case ATTR_INT_NATIVE: return static_cast<tolva_uint64>(in_value.GetIntNativeValue());
        default: return in_value.GetUIntNativeValue();
    }
}

inline std::string SqlStateOf(const ErrorException& in_error)
{
    return SQLState::GetSQLStateText(in_error.GetStateKey());
}

// The key of an ErrorException that in_action throws, else "".
template <typename F>
std::string KeyOf(F in_action)
{
    try
    {
        in_action();
    }
    catch (const ErrorException& e)
    {
        return e.GetMessageKeyOrText().GetAsUTF8();
    }
    return "";
}

using SupportTest::ErrorOf;

} // namespace DSITest
