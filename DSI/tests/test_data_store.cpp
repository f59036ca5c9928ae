// A small data store for the DSI tests: a driver over the DSI default bases whose engine runs scripted statements.
#include "test_data_store.h"

#include "DSI/DSIDriverFactory.h"
#include "DSI/Exceptions/DSIException.h"
#include "DSI/IParameterSetStatusSet.h"

#include <unistd.h>

namespace DSITest {

// Builds the chain from driver through environment, connection and statement to data engine, where
// each object creates the next and passes itself as parent. The engine's Prepare records the text
// on the statement and returns an executor, which turns the text into posted errors, warnings and
// results when Execute runs. Tests steer and watch the factory through the static members here, so
// a value set by one test stays until another changes it.
int TestFactoryControl::s_calls = 0;
bool TestFactoryControl::s_fail = false;
LogLevel TestFactoryControl::s_driverLogLevel = LOG_OFF;
TestDriver* TestDriver::s_current = nullptr;

namespace {

// Runs one scripted text; see TestDataEngine.
class ScriptedExecutor : public IQueryExecutor
{
public:
    explicit ScriptedExecutor(const std::string& in_text) : m_text(in_text) {}

    void CancelExecute() override {}
    void ClearCancel() override {}
    void PopulateParameters(IParameterManager*) override {}
    void PushParamData(tolva_unsigned_native, IParameterSource*) override {}
    void FinalizePushedParamData() override {}
    // Depends on the text alone, so the count is known before Execute.
    tolva_uint16 GetNumParams() override { return ("PARAM" == m_text) ? 1 : 0; }
    IResults* GetResults() override { return &m_results; }

    // THROW leaves before a result exists. The failing and warning texts only post and then run on
    // to the last branch, so they also leave a row count of 1, as does any text not named here.
    void Execute(IWarningListener* in_listener, IParameterSetIter*, IParameterSetIter*,
                 IParameterSetStatusSet* io_statuses) override
    {
        if ("THROW" == m_text)
        {
            TOLVA_THROW(DSIException(tolva_wstring("TestThrown")));
        }
        // Tests only the first four characters, so FAIL2 posts this error and then its second one.
        if ((0 == m_text.compare(0, 4, "FAIL")))
        {
            in_listener->PostError(DIAG_GENERAL_ERROR, DSI_ERROR, tolva_wstring("TestFirstFailure"), -1, -1);
            if ("FAIL2" == m_text)
            {
                in_listener->PostError(DIAG_GENERAL_ERROR, DSI_ERROR, tolva_wstring("TestSecondFailure"), -1, -1);
            }
        }
        if ("WARN" == m_text)
        {
            in_listener->PostWarning(DIAG_GENERAL_WARNING, DSI_ERROR, tolva_wstring("TestWarning"), -1, -1);
        }
        if ("BADSTATUS" == m_text)
        {
            io_statuses->SetStatus(1, DSI_PARAMSET_ERROR);
        }
        if ("SELECT" == m_text)
        {
            m_results.Add(new TestResult(RESULT_SET, false, 0));
        }
        else if ("ROWS ?" == m_text)
        {
            // Has to come before the prefix test below, where std::stoul would throw on "?".
            m_results.Add(new TestResult(ROW_COUNT, false, 0));
        }
        else if (0 == m_text.compare(0, 5, "ROWS "))
        {
            // The number starts at character 5: "ROWS 12" gives 12.
            m_results.Add(new TestResult(ROW_COUNT, true, std::stoul(m_text.substr(5))));
        }
        else if ("TWO" == m_text)
        {
            m_results.Add(new TestResult(ROW_COUNT, true, 1));
            m_results.Add(new TestResult(ROW_COUNT, true, 2));
        }
        else if ("NONE" != m_text)
        {
            m_results.Add(new TestResult(ROW_COUNT, true, 1));
        }
    }

private:
    std::string m_text;
    // GetResults hands out a pointer to this member, so the results end with the executor.
    TestResults m_results;
};

} // namespace

// The log level is read at construction, so a test has to set it before the driver is made.
TestDriver::TestDriver() : m_log(TestFactoryControl::s_driverLogLevel)
{
    SetProperty(DSI_DRIVER_DRIVER_NAME, AttributeData::MakeNewWStringAttributeData(tolva_wstring("Test Driver")));
}

TestDriver::~TestDriver()
{
    // Drivers made outside the factory, or before the latest one, must not clear the pointer to a
    // driver still in use.
    if (this == s_current)
    {
        s_current = nullptr;
    }
}

IEnvironment* TestDriver::CreateEnvironment()
{
    return new TestEnvironment(this);
}

IConnection* TestEnvironment::CreateConnection()
{
    return new TestConnection(this);
}

IStatement* TestConnection::CreateStatement()
{
    return new TestStatement(this);
}

IDataEngine* TestStatement::CreateDataEngine()
{
    return new TestDataEngine(this);
}

IQueryExecutor* TestDataEngine::Prepare(const tolva_wstring& in_sqlQuery)
{
    // Kept on the statement, so the list outlives the engine.
    m_statement.m_prepared.push_back(in_sqlQuery.GetAsUTF8());
    return new ScriptedExecutor(in_sqlQuery.GetAsUTF8());
}

TestResults::~TestResults()
{
    for (TestResult* result : m_results)
    {
        delete result;
    }
}

TestObjects::TestObjects()
    : m_driver(new TestDriver()),
      m_environment(new TestEnvironment(m_driver.Get())),
      m_connection(new TestConnection(m_environment.Get())),
      m_statement(new TestStatement(m_connection.Get()))
{
    // Runs after all members are built, including the listener, which is declared last.
    m_statement->RegisterWarningListener(&m_listener);
}

TestObjects::~TestObjects()
{
    // Children go before the parents they point to. Clearing here also ends the statement before
    // its registered listener, which would otherwise be destroyed first.
    m_statement.Clear();
    m_connection.Clear();
    m_environment.Clear();
    m_driver.Clear();
}

} // namespace DSITest

// The data store of the test program: the bootstrap's hook.
Tolva::DSI::IDriver* Tolva::DSI::DSIDriverFactory(tolva_handle& out_instanceID)
{
    // Counted before the failure check, so failed calls count too.
    ++DSITest::TestFactoryControl::s_calls;
    if (DSITest::TestFactoryControl::s_fail)
    {
        TOLVA_THROW(DSIException(tolva_wstring("TestFactoryFailed")));
    }
    out_instanceID = reinterpret_cast<tolva_handle>(static_cast<intptr_t>(getpid()));
    DSITest::TestDriver* driver = new DSITest::TestDriver();
    DSITest::TestDriver::s_current = driver;
    return driver;
}
