// Task dispatch on a connection: synchronous calls, tasks on the thread
// pool, polling, refusals, and freeing a handle whose task still runs.
#include "odbc_test_helpers.h"

#include "ODBC/CInterface/DoTask.h"
#include "ODBC/CInterface/ODBCTask.h"
#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/PlatformAbstraction/Threading/ThreadPool.h"

#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

using namespace Tolva;
using namespace Tolva::ODBC;
using ODBCTest::Handles;
using ODBCTest::ReadDiagRecords;
using ODBCTest::StatesOf;

namespace {

// Held shut until the test opens it.
class Latch
{
public:
    // The predicate is tested under the mutex before any sleep, so a Wait that comes after Open
    // returns at once and a spurious wakeup goes back to sleep.
    void Wait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_condition.wait(lock, [this] { return m_open; });
    }
    void Open()
    {
        // The flag changes under the mutex that Wait tests it with, so the wakeup cannot slip in
        // between a waiter's test and its sleep. Nothing shuts the latch again.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_condition.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_condition;
    bool m_open = false;
};

// Steers one probe run; a null pointer skips the step that would use it. ProbeTask copies the
// struct, so a later change to the test's fields does not reach a task already built, but the
// pointed-to latches and flags are shared and must outlive the run.
struct ProbeParameters
{
    Latch* m_started;
    Latch* m_latch;
    SQLRETURN m_result;
    bool m_throw;
    std::atomic<bool>* m_seenAtEnd;
    // Read only when m_seenAtEnd is set, and then it must not be null.
    const std::atomic<bool>* m_watched;
};

// A call that may wait, warn, throw, and note what it saw at its end.
template <tolva_uint16 ID>
class ProbeTask : public ConnectionTask<ProbeTask<ID>>
{
public:
    typedef Connection HandleType;
    typedef ProbeParameters TaskParameters;

    // The number is all that tells two probe types apart, which is enough to make them different
    // functions for the dispatch.
    static const tolva_uint16 FUNCTION_ID = ID;
    static constexpr const char* CLASS_NAME = "ProbeTask";
    static const bool HAS_RESULTS = false;
    static bool IsAsyncAllowed() { return true; }

    ProbeTask(Connection& in_connection, const TaskParameters& in_parameters)
        : ConnectionTask<ProbeTask<ID>>(in_connection), m_parameters(in_parameters)
    {
    }

    // The order is fixed: report the start, wait at the latch, take the note, then throw or warn.
    // A test can therefore hold a run in the middle and know that nothing has been posted by the
    // probe yet.
    static SQLRETURN DoSynchronously(Connection& in_connection, const TaskParameters& in_parameters)
    {
        if (nullptr != in_parameters.m_started)
        {
            in_parameters.m_started->Open();
        }
        if (nullptr != in_parameters.m_latch)
        {
            in_parameters.m_latch->Wait();
        }
        if (nullptr != in_parameters.m_seenAtEnd)
        {
            // Taken after the latch, so the note tells the state when the run is about to end, not
            // when it began.
            in_parameters.m_seenAtEnd->store(in_parameters.m_watched->load());
        }
        if (in_parameters.m_throw)
        {
            // Thrown ahead of the warning, so a failing run adds no record of its own and the
            // single HY000 the tests expect comes from the handling of the exception.
            throw std::runtime_error("the probe task failed");
        }
        in_connection.GetDiagManager().PostWarning(DIAG_GENERAL_WARNING, ODBC_ERROR, tolva_wstring("GenErr1"),
                                                   std::vector<tolva_wstring>{tolva_wstring("probe")}, -1, -1);
        return in_parameters.m_result;
    }

    // Runs the same body as the synchronous path, but on the task's own copy of the parameters.
    SQLRETURN RunStep() { return DoSynchronously(this->m_handle, m_parameters); }

private:
    TaskParameters m_parameters;
};

typedef ProbeTask<5001> FirstProbe;
typedef ProbeTask<5002> SecondProbe;

// The mapped pointer is dereferenced unchecked, so in_dbc must be a connection handle that is
// still allocated.
Connection& ConnectionOf(SQLHDBC in_dbc)
{
    return *Driver::GetDriverUnchecked()->GetConnectionMap().MapHandle(in_dbc);
}

// Repeats the same call until it gives something other than SQL_STILL_EXECUTING. With no task
// pending the first call starts a run, so this serves both to start one and to collect one. A run
// held at a shut latch would keep it looping for ever.
template <typename T>
SQLRETURN PollUntilDone(SQLHDBC in_dbc, ProbeParameters& io_parameters)
{
    SQLRETURN result = SQL_STILL_EXECUTING;
    while (SQL_STILL_EXECUTING == result)
    {
        std::this_thread::yield();
        result = DoTask<T>("Probe", in_dbc, io_parameters);
    }
    return result;
}

} // namespace

TEST(TaskDispatch, WithoutAsynchronousModeTheCallRunsAtOnce)
{
    Handles handles(true);
    ProbeParameters parameters{nullptr, nullptr, SQL_SUCCESS_WITH_INFO, false, nullptr, nullptr};
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO, DoTask<FirstProbe>("Probe", handles.m_dbc, parameters));
    parameters.m_throw = true;
    EXPECT_EQ(SQL_ERROR, DoTask<FirstProbe>("Probe", handles.m_dbc, parameters));
    EXPECT_EQ("HY000", StatesOf(ReadDiagRecords(SQL_HANDLE_DBC, handles.m_dbc)));
    // A flag left set by the throwing call would make the connection look busy; the call after
    // this one shows that it still accepts work.
    EXPECT_FALSE(ConnectionOf(handles.m_dbc).m_operationExecutingSynchronously) << "left idle after a failure";
    parameters.m_throw = false;
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO, DoTask<FirstProbe>("Probe", handles.m_dbc, parameters));
}

TEST(TaskDispatch, APostedTaskIsPolledAndCollectedOnce)
{
    Handles handles(true);
    ConnectionOf(handles.m_dbc).SetExecutionModeAtomic(true);
    Latch latch;
    // The shut latch keeps the run unfinished, so both of the next calls must report
    // SQL_STILL_EXECUTING however the threads are scheduled.
    ProbeParameters parameters{nullptr, &latch, SQL_SUCCESS_WITH_INFO, false, nullptr, nullptr};
    EXPECT_EQ(SQL_STILL_EXECUTING, DoTask<FirstProbe>("Probe", handles.m_dbc, parameters));
    EXPECT_EQ(SQL_STILL_EXECUTING, DoTask<FirstProbe>("Probe", handles.m_dbc, parameters));
    // Another function while it runs: refused, nothing posted.
    ProbeParameters other{nullptr, nullptr, SQL_SUCCESS, false, nullptr, nullptr};
    EXPECT_EQ(SQL_ERROR, DoTask<SecondProbe>("Probe", handles.m_dbc, other));
    // The running probe posts its warning only after the latch, so a record found here could only
    // come from the refused call.
    EXPECT_TRUE(ReadDiagRecords(SQL_HANDLE_DBC, handles.m_dbc).empty());
    latch.Open();
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO, PollUntilDone<FirstProbe>(handles.m_dbc, parameters));
    EXPECT_EQ("01000", StatesOf(ReadDiagRecords(SQL_HANDLE_DBC, handles.m_dbc))) << "the run's records stay";
    // Collected: the next call starts a new run.
    parameters.m_latch = nullptr;
    // The second run ends differently from the first, so a leftover result would show: it would be
    // SQL_SUCCESS_WITH_INFO, where the new run gives SQL_SUCCESS.
    parameters.m_result = SQL_SUCCESS;
    EXPECT_EQ(SQL_SUCCESS, PollUntilDone<FirstProbe>(handles.m_dbc, parameters));
}

TEST(TaskDispatch, AFailingRunLeavesExactlyOneGeneralError)
{
    Handles handles(true);
    ConnectionOf(handles.m_dbc).SetExecutionModeAtomic(true);
    ProbeParameters parameters{nullptr, nullptr, SQL_SUCCESS, true, nullptr, nullptr};
    // The exception is thrown while the task runs, yet the caller meets it as an ordinary
    // SQL_ERROR from a poll.
    EXPECT_EQ(SQL_ERROR, PollUntilDone<FirstProbe>(handles.m_dbc, parameters));
    const std::vector<ODBCTest::DiagRecordText> records = ReadDiagRecords(SQL_HANDLE_DBC, handles.m_dbc);
    ASSERT_EQ(1u, records.size());
    EXPECT_EQ("HY000", records[0].m_state);
    EXPECT_NE(std::string::npos, records[0].m_message.find("the probe task failed")) << records[0].m_message;
}

TEST(TaskDispatch, ATaskThePoolRefusesDoesNotStayPending)
{
    Handles handles(true);
    ConnectionOf(handles.m_dbc).SetExecutionModeAtomic(true);
    ThreadPool* pool = SingletonWrapperT<ThreadPool>::GetInstance();
    // The pool is shared by the whole process, so it has to run again before other tests post
    // tasks.
    pool->Stop();
    ProbeParameters parameters{nullptr, nullptr, SQL_SUCCESS, false, nullptr, nullptr};
    // The refusal shows in the posting call itself, which returns SQL_ERROR and not
    // SQL_STILL_EXECUTING.
    EXPECT_EQ(SQL_ERROR, DoTask<FirstProbe>("Probe", handles.m_dbc, parameters));
    const std::vector<ODBCTest::DiagRecordText> records = ReadDiagRecords(SQL_HANDLE_DBC, handles.m_dbc);
    ASSERT_EQ(1u, records.size());
    EXPECT_EQ("HY000", records[0].m_state);
    // A task kept here would be polled by the next call although no thread would ever run it.
    EXPECT_EQ(nullptr, ConnectionOf(handles.m_dbc).GetTask());
    pool->Start();
    EXPECT_EQ(SQL_SUCCESS, PollUntilDone<FirstProbe>(handles.m_dbc, parameters)) << "a run's result, not a stuck task";
}

TEST(TaskDispatch, FreeingAConnectionWaitsForItsRunningTask)
{
    Handles handles(false);
    SQLHDBC dbc = SQL_NULL_HDBC;
    ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_DBC, handles.m_env, &dbc));
    ConnectionOf(dbc).SetExecutionModeAtomic(true);
    Latch started;
    Latch latch;
    std::atomic<bool> freed{false};
    // Starts as true, so the test also fails when the run never writes its note.
    std::atomic<bool> freedBeforeTheRunEnded{true};
    ProbeParameters parameters{&started, &latch, SQL_SUCCESS, false, &freedBeforeTheRunEnded, &freed};
    ASSERT_EQ(SQL_STILL_EXECUTING, DoTask<FirstProbe>("Probe", dbc, parameters));
    // Makes sure that the task is already running on the pool, not just queued, when the handle is
    // freed.
    started.Wait();
    // Freeing blocks until the run ends, and the run ends only after the latch opens, so the free
    // needs a thread of its own; on this thread the two would wait for each other.
    std::thread freeing([&] {
        EXPECT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_DBC, dbc));
        freed = true;
    });
    latch.Open();
    // Joined before the note is read and before the latches and flags, which the run and the
    // thread use by pointer or reference, go out of scope.
    freeing.join();
    EXPECT_FALSE(freedBeforeTheRunEnded);
}
