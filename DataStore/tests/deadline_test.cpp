// Tests of deadline: MDDeadline, the thread's bound on its server calls
// (a timeout, or the time a server may stay silent).
#include "DataStore/API/MDDeadline.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

using Tolva::DocODBC::MDDeadline;

namespace {

// Long enough that no test run comes near it.
const tolva_uint64 AN_HOUR_MS = 3600 * 1000;

void SleepAtLeastMs(int in_ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(in_ms));
}

} // namespace

TEST(MDDeadline, AScopeBoundsItsThreadAndTheEndRestoresTheOneBefore)
{
    EXPECT_EQ(-1, MDDeadline::RemainingMs());
    {
        const MDDeadline outer(AN_HOUR_MS);
        EXPECT_GT(MDDeadline::RemainingMs(), 0);
        EXPECT_FALSE(outer.HasPassed());
        {
            // The earlier bound holds inside.
            const MDDeadline inner(1);
            SleepAtLeastMs(5);
            EXPECT_EQ(0, MDDeadline::RemainingMs());
            EXPECT_TRUE(inner.HasPassed());
            EXPECT_FALSE(inner.HasStalled());
        }
        EXPECT_GT(MDDeadline::RemainingMs(), 0);
        {
            // A scope without a bound changes nothing.
            const MDDeadline none(0);
            EXPECT_GT(MDDeadline::RemainingMs(), 0);
            EXPECT_FALSE(none.HasPassed());
        }
    }
    EXPECT_EQ(-1, MDDeadline::RemainingMs());
    // Other threads keep their own.
    const MDDeadline passed(1);
    SleepAtLeastMs(5);
    tolva_int64 elsewhere = 0;
    std::thread([&] { elsewhere = MDDeadline::RemainingMs(); }).join();
    EXPECT_EQ(-1, elsewhere);
}

TEST(MDDeadline, ASilentServerEndsAStallScopeAndAnswersMoveItsEndOn)
{
    {
        const MDDeadline answered(0, AN_HOUR_MS);
        EXPECT_GT(MDDeadline::RemainingMs(), 0);
        MDDeadline::Progress();
        EXPECT_FALSE(answered.HasPassed());
    }
    const MDDeadline silent(0, 2);
    SleepAtLeastMs(10);
    EXPECT_EQ(0, MDDeadline::RemainingMs());
    EXPECT_TRUE(silent.HasPassed());
    EXPECT_TRUE(silent.HasStalled());
    // Once silent, an answer after it does not revive the scope.
    MDDeadline::Progress();
    EXPECT_EQ(0, MDDeadline::RemainingMs());
    EXPECT_TRUE(silent.HasStalled());
}

TEST(MDDeadline, AStallScopeWithABoundEndsAtTheBound)
{
    const MDDeadline both(1, AN_HOUR_MS);
    SleepAtLeastMs(5);
    EXPECT_TRUE(both.HasPassed());
    EXPECT_FALSE(both.HasStalled());
}

TEST(MDDeadline, AnEndInACheckIsTheScopesOwn)
{
    const MDDeadline outer(AN_HOUR_MS);
    EXPECT_FALSE(MDDeadline::HasExpiredInCheck());
    {
        const MDDeadline inner(AN_HOUR_MS);
        MDDeadline::NoteExpiredInCheck();
        EXPECT_TRUE(MDDeadline::HasExpiredInCheck());
    }
    EXPECT_FALSE(MDDeadline::HasExpiredInCheck());
    {
        const MDDeadline again(AN_HOUR_MS);
        EXPECT_FALSE(MDDeadline::HasExpiredInCheck());
    }
}
