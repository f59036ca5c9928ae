// The FIFO that the test engine's GATE holds an execution at: the
// statement's query names it, and Open lets the execution go on.
#pragma once

#include "tools/tests/helpers.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace ODBCTest {

class StoreGate
{
public:
    StoreGate() : m_path(m_dir.File("gate")) { EXPECT_EQ(0, mkfifo(m_path.c_str(), 0600)); }

    std::string Query(const std::string& in_query) const { return in_query + " GATE " + m_path; }

    // Blocks until the execution has opened the FIFO, then lets it go on.
    void Open() const
    {
        const int fifo = open(m_path.c_str(), O_WRONLY);
        ASSERT_LE(0, fifo);
        EXPECT_EQ(1, write(fifo, "x", 1));
        close(fifo);
    }

private:
    ToolsTest::TempDir m_dir;
    std::string m_path;
};

// Calls again while the call is still executing; the final result.
template <typename Call>
SQLRETURN PollWhileExecuting(Call in_call)
{
    SQLRETURN result = SQL_STILL_EXECUTING;
    while (SQL_STILL_EXECUTING == result)
    {
        result = in_call();
    }
    return result;
}

} // namespace ODBCTest
