// Many result sets open at once through unixODBC with the real driver: a
// report's or a dashboard's statements, each a join of the generator's
// customers and orders (2,000 documents each, on cust_no), some sorted or
// grouped above the join, executed and fetched part way one after the
// other while the others stay open, then read to their ends. Every one
// runs and gives its rows, on one connection and spread over several;
// DataStore_open_cursors_limited runs them again under a small
// MemoryManagerMemoryLimit.
#include "md_dm_support.h"

#include "testing/datagen/DataGenerator.h"
#include "testing/datagen/DatasetLoader.h"

#include <gtest/gtest.h>
#include <sql.h>
#include <sqlext.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using MDDMTest::Text;

const int64_t OC_SCALE = 2000;
const size_t OC_CURSORS = 20;

struct JoinQuery
{
    const char* m_sql;
    // The rows it gives over the generator's documents.
    size_t m_rows;
};

class OpenCursorsThroughTheDriverManager : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (MDDMTest::Env("MD_DM_JAVA").empty())
        {
            return;
        }
        s_database = new MDTest::ScratchDatabase(MDTest::JAVA_SERVER, "opencursors");
        const Tolva::Testing::DataGenerator generator(7, OC_SCALE);
        bson_error_t error;
        ASSERT_TRUE(Tolva::Testing::LoadDataset(s_database->RawClient(), s_database->Name(), generator,
                                                Tolva::Testing::LoadOptions(), &error))
            << error.message;
        // Each order names one customer (cust_no 1 to the scale), each
        // customer has its own number.
        std::set<int32_t> ordered;
        for (int64_t i = 0; i < generator.Count("orders"); ++i)
        {
            bson_t order = BSON_INITIALIZER;
            generator.Make("orders", i, &order);
            bson_iter_t field;
            EXPECT_TRUE(bson_iter_init_find(&field, &order, "cust_no"));
            ordered.insert(bson_iter_int32(&field));
            bson_destroy(&order);
        }
        const size_t orders = static_cast<size_t>(generator.Count("orders"));
        const size_t unordered = static_cast<size_t>(generator.Count("customers")) - ordered.size();
        s_queries = new std::vector<JoinQuery>{
            {"SELECT c.name, o.status FROM customers c JOIN orders o ON c.cust_no = o.cust_no", orders},
            {"SELECT c.cust_no, o._id FROM customers c LEFT OUTER JOIN orders o ON c.cust_no = o.cust_no",
             orders + unordered},
            {"SELECT o._id, c.name FROM orders o JOIN customers c ON o.cust_no = c.cust_no ORDER BY c.name, o._id",
             orders},
            {"SELECT c.cust_no, COUNT(*) FROM customers c JOIN orders o ON c.cust_no = o.cust_no GROUP BY c.cust_no",
             ordered.size()},
        };
    }
    static void TearDownTestSuite()
    {
        delete s_database;
        s_database = nullptr;
        delete s_queries;
        s_queries = nullptr;
    }
    void SetUp() override
    {
        DOCODBC_REQUIRE_SERVER(!MDDMTest::Env("MD_DM_JAVA").empty(), "no test servers: run through with_servers.sh");
    }

    static std::string ConnectionText()
    {
        const std::string hostPort = MDDMTest::Env("MD_DM_JAVA");
        return "DRIVER={DocODBC};Server=" + hostPort.substr(0, hostPort.rfind(':')) +
               ";Port=" + hostPort.substr(hostPort.rfind(':') + 1) + ";Database=" + s_database->Name() + ";";
    }

    static MDTest::ScratchDatabase* s_database;
    static std::vector<JoinQuery>* s_queries;
};

MDTest::ScratchDatabase* OpenCursorsThroughTheDriverManager::s_database = nullptr;
std::vector<JoinQuery>* OpenCursorsThroughTheDriverManager::s_queries = nullptr;

// One open result set: its statement (freed with it), its query and the
// rows read so far.
struct OpenCursor
{
    OpenCursor() = default;
    OpenCursor(const OpenCursor&) = delete;
    OpenCursor& operator=(const OpenCursor&) = delete;
    ~OpenCursor()
    {
        if (SQL_NULL_HSTMT != m_stmt)
        {
            SQLFreeHandle(SQL_HANDLE_STMT, m_stmt);
        }
    }

    SQLHSTMT m_stmt = SQL_NULL_HSTMT;
    const JoinQuery* m_query = nullptr;
    size_t m_read = 0;
};

// Fetches up to in_rows more rows (all of them for 0), reading the first
// column of each; false once the result has ended.
bool FetchSome(OpenCursor& io_cursor, size_t in_rows)
{
    for (size_t fetched = 0; (0 == in_rows) || (fetched < in_rows); ++fetched)
    {
        const SQLRETURN rc = SQLFetch(io_cursor.m_stmt);
        if (SQL_NO_DATA == rc)
        {
            return false;
        }
        EXPECT_TRUE(SQL_SUCCEEDED(rc)) << io_cursor.m_query->m_sql << "\n"
                                       << MDDMTest::DiagText(SQL_HANDLE_STMT, io_cursor.m_stmt);
        if (!SQL_SUCCEEDED(rc))
        {
            return false;
        }
        char value[256] = {0};
        SQLLEN indicator = 0;
        EXPECT_TRUE(SQL_SUCCEEDED(SQLGetData(io_cursor.m_stmt, 1, SQL_C_CHAR, value, sizeof(value), &indicator)));
        ++io_cursor.m_read;
    }
    return true;
}

// Twenty result sets open together, dealt over the connections in turn:
// each executed and fetched part way while those before it stay open,
// then every one read to its end.
TEST_F(OpenCursorsThroughTheDriverManager, TwentyJoinsOpenAtOnceEachRunToTheirEnds)
{
    for (size_t connectionCount : {size_t(1), size_t(4)})
    {
        SCOPED_TRACE(std::to_string(connectionCount) + " connection(s)");
        std::vector<std::unique_ptr<MDDMTest::Connection>> connections;
        for (size_t i = 0; i < connectionCount; ++i)
        {
            connections.emplace_back(new MDDMTest::Connection());
            ASSERT_TRUE(SQL_SUCCEEDED(connections.back()->Connect(ConnectionText())))
                << connections.back()->Diagnostics();
        }
        std::vector<OpenCursor> cursors(OC_CURSORS);
        for (size_t i = 0; i < OC_CURSORS; ++i)
        {
            OpenCursor& cursor = cursors[i];
            cursor.m_query = &(*s_queries)[i % s_queries->size()];
            ASSERT_EQ(SQL_SUCCESS,
                      SQLAllocHandle(SQL_HANDLE_STMT, connections[i % connectionCount]->Handle(), &cursor.m_stmt));
            ASSERT_TRUE(SQL_SUCCEEDED(SQLExecDirect(cursor.m_stmt, Text(cursor.m_query->m_sql), SQL_NTS)))
                << "cursor " << i << ": " << cursor.m_query->m_sql << "\n"
                << MDDMTest::DiagText(SQL_HANDLE_STMT, cursor.m_stmt);
            ASSERT_TRUE(FetchSome(cursor, 1 + (i * 37) % 500)) << "cursor " << i;
        }
        for (size_t i = 0; i < OC_CURSORS; ++i)
        {
            OpenCursor& cursor = cursors[i];
            EXPECT_FALSE(FetchSome(cursor, 0));
            EXPECT_EQ(cursor.m_query->m_rows, cursor.m_read) << "cursor " << i << ": " << cursor.m_query->m_sql;
            EXPECT_EQ(SQL_SUCCESS, SQLFreeStmt(cursor.m_stmt, SQL_CLOSE));
        }
    }
}

} // namespace
