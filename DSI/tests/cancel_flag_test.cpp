// A statement's cancel signal: a request or a passed deadline raises it, the
// first reason holds, a scope makes it the thread's current flag and gives
// the deadline back at its end, and Poll throws HY008 or HYT00 from any loop
// of the thread; a flag raised from another thread is seen there (the race
// TSan once reported on a plain volatile flag).
#include "DSI/CancelScope.h"
#include "Support/DiagState.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/SQLState.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

using namespace Tolva;
using namespace Tolva::DSI;

namespace {

// The SQLSTATE Poll ends with, or "" when it returns.
std::string PollState()
{
    try
    {
        CancelScope::Poll();
        return "";
    }
    catch (const ErrorException& e)
    {
        return SQLState::GetSQLStateText(e.GetStateKey());
    }
}

// A deadline that passed a moment ago, of a time-out of in_seconds.
CancelFlag::Deadline PassedDeadline(tolva_uint64 in_seconds)
{
    return CancelFlag::Deadline{CancelFlag::NowUs() - 1, in_seconds};
}

TEST(CancelFlag, TheFirstReasonHoldsUntilLowered)
{
    const struct
    {
        CancelFlag::Reason m_first;
        CancelFlag::Reason m_second;
        const char* m_state;
    } cases[] = {
        {CancelFlag::CANCEL_REQUESTED, CancelFlag::CANCEL_TIMED_OUT, "HY008"},
        {CancelFlag::CANCEL_TIMED_OUT, CancelFlag::CANCEL_REQUESTED, "HYT00"},
    };
    for (const auto& c : cases)
    {
        CancelFlag flag;
        EXPECT_FALSE(flag.IsRaised());
        flag.Raise(c.m_first);
        flag.Raise(c.m_second);
        EXPECT_TRUE(flag.HasReason());
        EXPECT_EQ(c.m_first, flag.GetReason());
        try
        {
            flag.Throw();
            ADD_FAILURE() << "no error";
        }
        catch (const ErrorException& e)
        {
            EXPECT_EQ(c.m_state, std::string(SQLState::GetSQLStateText(e.GetStateKey())));
            // The same error as a value, for a caller that reports it later.
            const ErrorException error = flag.GetError();
            EXPECT_EQ(e.GetStateKey(), error.GetStateKey());
            EXPECT_EQ(e.GetMessageKeyOrText().GetAsUTF8(), error.GetMessageKeyOrText().GetAsUTF8());
        }
        flag.Lower();
        EXPECT_FALSE(flag.IsRaised());
        EXPECT_EQ(CancelFlag::CANCEL_NONE, flag.GetReason());
    }
}

TEST(CancelFlag, APassedDeadlineRaisesItAsATimeOut)
{
    CancelFlag flag;
    EXPECT_EQ(-1, flag.RemainingMs());
    flag.RestoreDeadline(PassedDeadline(3));
    // The cheap test sees no reason yet; the full one reads the clock.
    EXPECT_FALSE(flag.HasReason());
    EXPECT_EQ(0, flag.RemainingMs());
    EXPECT_TRUE(flag.IsRaised());
    EXPECT_EQ(CancelFlag::CANCEL_TIMED_OUT, flag.GetReason());
    try
    {
        flag.Throw();
        ADD_FAILURE() << "no error";
    }
    catch (const ErrorException& e)
    {
        EXPECT_EQ(DIAG_TIMEOUT_EXPIRED, e.GetStateKey());
        EXPECT_EQ("QueryTimeoutExpired", e.GetMessageKeyOrText().GetAsUTF8());
        const std::vector<tolva_wstring>* parameters = e.GetMessageParams();
        ASSERT_EQ(1u, parameters->size());
        EXPECT_EQ("3", (*parameters)[0].GetAsUTF8());
    }
    // A deadline far ahead leaves the flag down.
    CancelFlag later;
    later.ArmDeadline(3600);
    EXPECT_FALSE(later.IsRaised());
    EXPECT_LT(3590 * 1000, later.RemainingMs());
    EXPECT_EQ(3600u, later.GetTimeoutSeconds());
}

TEST(CancelScope, AScopeLendsItsFlagToTheThreadAndGivesTheDeadlineBack)
{
    EXPECT_EQ(nullptr, CancelScope::Current());
    EXPECT_EQ("", PollState());
    CancelFlag outer;
    CancelFlag inner;
    {
        const CancelScope outerScope(outer, 3600);
        EXPECT_EQ(&outer, CancelScope::Current());
        EXPECT_LT(0, CancelScope::RemainingMs());
        {
            // No time-out of its own: the flag keeps what it has.
            const CancelScope innerScope(inner, 0);
            EXPECT_EQ(&inner, CancelScope::Current());
            EXPECT_EQ(-1, CancelScope::RemainingMs());
            inner.Raise();
            EXPECT_EQ("HY008", PollState());
        }
        EXPECT_EQ(&outer, CancelScope::Current());
        EXPECT_EQ("", PollState());
    }
    EXPECT_EQ(nullptr, CancelScope::Current());
    // The scope's deadline went with it.
    EXPECT_EQ(-1, outer.RemainingMs());
    // Outside any scope a raised flag is nobody's business.
    EXPECT_EQ("", PollState());
}

TEST(CancelScope, PollSeesAPassedDeadlineWithinOneStrideOfPolls)
{
    CancelFlag flag;
    const CancelScope scope(flag, 0);
    flag.RestoreDeadline(PassedDeadline(1));
    std::string state;
    tolva_uint32 polls = 0;
    while (state.empty() && (polls <= CancelScope::POLL_CLOCK_STRIDE))
    {
        state = PollState();
        ++polls;
    }
    EXPECT_EQ("HYT00", state);
    EXPECT_LE(polls, CancelScope::POLL_CLOCK_STRIDE);
    // Raised now: every later poll throws at once.
    EXPECT_EQ("HYT00", PollState());
}

// The flag of a statement at work on one thread, raised from another.
TEST(CancelScope, AFlagRaisedOnAnotherThreadStopsTheLoop)
{
    CancelFlag flag;
    std::atomic<bool> polling(false);
    std::string state;
    std::thread worker([&] {
        const CancelScope scope(flag, 0);
        do
        {
            polling.store(true);
            state = PollState();
        } while (state.empty());
    });
    while (!polling.load())
    {
        std::this_thread::yield();
    }
    flag.Raise();
    worker.join();
    EXPECT_EQ("HY008", state);
}

} // namespace
