// Row-wise parameter and result arrays whose stride puts the lengths and
// indicators at odd addresses: an application may pack its rows, and every
// element is read and written without assuming alignment.
#include "dm_client.h"

#include <cstddef>
#include <cstring>
#include <vector>

using namespace DMTest;

namespace {

#pragma pack(push, 1)
// One parameter row: a tag byte ahead of each length puts it at an odd offset
// and the row size (31 bytes) keeps every later row misaligned as well.
struct UnalignedParamRow
{
    char m_tag;
    char m_text[8];
    // With an 8-byte SQLLEN this starts at offset 9, after one tag byte and eight text bytes.
    SQLLEN m_textLength;
    char m_tag2;
    SQLINTEGER m_number;
    SQLLEN m_numberIndicator;
    char m_tail;
};

// One result row: text with its length, and an integer with a length and a
// separate indicator.
struct UnalignedResultRow
{
    char m_tag;
    char m_text[12];
    SQLLEN m_textLength;
    char m_tag2;
    SQLINTEGER m_number;
    SQLLEN m_numberLength;
    // With an 8-byte SQLLEN the length before it sits at offset 26 and this one at 34, and neither
    // is a multiple of 8.
    SQLLEN m_numberIndicator;
};
#pragma pack(pop)

static_assert(0 != offsetof(UnalignedParamRow, m_textLength) % sizeof(SQLLEN), "a misaligned length");
static_assert(0 != sizeof(UnalignedParamRow) % sizeof(SQLLEN), "a stride that misaligns later rows");
static_assert(0 != offsetof(UnalignedResultRow, m_numberIndicator) % sizeof(SQLLEN), "a misaligned indicator");

SQLRETURN UnalignedSetAttr(SQLHSTMT in_stmt, SQLINTEGER in_attribute, SQLULEN in_value)
{
    // Integer attributes travel in the pointer argument itself, so the value is cast and no
    // address is passed.
    return SQLSetStmtAttr(in_stmt, in_attribute, reinterpret_cast<SQLPOINTER>(in_value), 0);
}

// Binds the text and the number of in_count packed rows as parameters 1 and 2.
bool BindParamRows(SQLHSTMT in_stmt, UnalignedParamRow* in_rows, SQLULEN in_count, SQLSMALLINT in_direction)
{
    // Only the addresses in row 0 are bound; a nonzero bind type makes the binding row-wise, and
    // row i is found i * sizeof(UnalignedParamRow) bytes further on. The bindings are read at
    // execution, so in_rows must outlive it. The chain stops at the first call that returns
    // anything but SQL_SUCCESS, SQL_SUCCESS_WITH_INFO included.
    return (SQL_SUCCESS == UnalignedSetAttr(in_stmt, SQL_ATTR_PARAMSET_SIZE, in_count)) &&
           (SQL_SUCCESS == UnalignedSetAttr(in_stmt, SQL_ATTR_PARAM_BIND_TYPE, sizeof(UnalignedParamRow))) &&
           (SQL_SUCCESS == SQLBindParameter(in_stmt, 1, in_direction, SQL_C_CHAR, SQL_VARCHAR, 8, 0, in_rows[0].m_text,
                                            sizeof(in_rows[0].m_text), &in_rows[0].m_textLength)) &&
           (SQL_SUCCESS == SQLBindParameter(in_stmt, 2, in_direction, SQL_C_SLONG, SQL_INTEGER, 0, 0,
                                            &in_rows[0].m_number, 0, &in_rows[0].m_numberIndicator));
}

} // namespace

TEST(UnalignedRowsThroughTheDriverManager, PackedParameterRowsAreReadWhole)
{
    InFreshProcess([] {
        StatementClient client;
        UnalignedParamRow rows[4];
        // The fill leaves no zero bytes behind, so a text ends only where strcpy put its
        // terminator.
        std::memset(rows, 0x7f, sizeof(rows));
        const char* texts[4] = {"one", "two", "three", "four"};
        // Three ways to give a length: SQL_NTS reads up to the terminator, 2 cuts "two" to "tw",
        // and SQL_NULL_DATA makes the third text NULL although "three" is in the buffer.
        const SQLLEN lengths[4] = {SQL_NTS, 2, SQL_NULL_DATA, SQL_NTS};
        // Row 2 makes the number NULL while its text is not, so each parameter's indicator must be
        // read from its own place: the row comes back as "tw|NULL".
        const SQLLEN indicators[4] = {0, SQL_NULL_DATA, 0, 0};
        for (int i = 0; i < 4; ++i)
        {
            std::strcpy(rows[i].m_text, texts[i]);
            rows[i].m_textLength = lengths[i];
            rows[i].m_number = 10 * (i + 1);
            rows[i].m_numberIndicator = indicators[i];
        }
        ASSERT_TRUE(BindParamRows(client.m_stmt, rows, 4, SQL_PARAM_INPUT));
        ASSERT_EQ(SQL_SUCCESS, SQLExecDirect(client.m_stmt, SqlText("ECHO ? ?"), SQL_NTS));
        EXPECT_EQ(std::vector<std::string>({"one|10", "tw|NULL", "NULL|30", "four|40"}),
                  ResultRows(client.m_stmt, 2));
    });
}

TEST(UnalignedRowsThroughTheDriverManager, PackedOutputParameterRowsAreWrittenWhole)
{
    InFreshProcess([] {
        StatementClient client;
        UnalignedParamRow rows[3];
        // The fill shows which bytes were written: outputs must replace it, and the tag bytes must
        // keep it. 0x7f is positive even where char is signed, so it compares without a cast.
        std::memset(rows, 0x7f, sizeof(rows));
        ASSERT_TRUE(BindParamRows(client.m_stmt, rows, 3, SQL_PARAM_OUTPUT));
        ASSERT_EQ(SQL_SUCCESS, SQLExecDirect(client.m_stmt, SqlText("CALL ? ?"), SQL_NTS));
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_STREQ(("out" + std::to_string(i + 1)).c_str(), rows[i].m_text) << "row " << i + 1;
            // The terminator is not counted: "out1" is 4 long and takes 5 of the 8 bytes.
            EXPECT_EQ(4, rows[i].m_textLength) << "row " << i + 1;
            EXPECT_EQ(100 * (i + 1), rows[i].m_number) << "row " << i + 1;
            // This byte lies between the length and the number, and m_tail follows the indicator,
            // so a write that is shifted or too wide changes one of them.
            EXPECT_EQ(0x7f, rows[i].m_tag2) << "row " << i + 1;
            EXPECT_EQ(0x7f, rows[i].m_tail) << "row " << i + 1;
        }
    });
}

// Row by row and through the bulk converters, which write the lengths of a
// whole rowset at once.
TEST(UnalignedRowsThroughTheDriverManager, PackedResultRowsAreWrittenWhole)
{
    for (const char* suffix : {"", " BULK"})
    {
        SCOPED_TRACE(suffix);
        const std::string sql = std::string("SELECT t=abc, n:SPARSE ROWS 4") + suffix;
        InFreshProcess([&sql] {
            StatementClient client;
            UnalignedResultRow rows[4];
            // An indicator left unwritten keeps this pattern, which is neither SQL_NULL_DATA nor
            // 0, and so fails the check below.
            std::memset(rows, 0x55, sizeof(rows));
            SQLUSMALLINT statuses[4] = {};
            SQLULEN fetched = 0;
            ASSERT_EQ(SQL_SUCCESS, SQLExecDirect(client.m_stmt, SqlText(sql.c_str()), SQL_NTS));
            // The rowset size and row stride are set after execution but before the fetch, which
            // is when they are used.
            ASSERT_EQ(SQL_SUCCESS, UnalignedSetAttr(client.m_stmt, SQL_ATTR_ROW_ARRAY_SIZE, 4));
            ASSERT_EQ(SQL_SUCCESS, UnalignedSetAttr(client.m_stmt, SQL_ATTR_ROW_BIND_TYPE, sizeof(UnalignedResultRow)));
            ASSERT_EQ(SQL_SUCCESS, SQLSetStmtAttr(client.m_stmt, SQL_ATTR_ROW_STATUS_PTR, statuses, 0));
            ASSERT_EQ(SQL_SUCCESS, SQLSetStmtAttr(client.m_stmt, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0));
            ASSERT_EQ(SQL_SUCCESS, SQLBindCol(client.m_stmt, 1, SQL_C_CHAR, rows[0].m_text, sizeof(rows[0].m_text),
                                              &rows[0].m_textLength));
            ASSERT_EQ(SQL_SUCCESS, SQLBindCol(client.m_stmt, 2, SQL_C_SLONG, &rows[0].m_number, 0,
                                              &rows[0].m_numberLength));
            // SQLBindCol points both length and indicator of column 2 at m_numberLength.
            // Separating them needs the row descriptor, and must follow the bind, which would
            // otherwise set the indicator pointer back.
            SQLHDESC ard = SQL_NULL_HDESC;
            ASSERT_EQ(SQL_SUCCESS, SQLGetStmtAttr(client.m_stmt, SQL_ATTR_APP_ROW_DESC, &ard, 0, nullptr));
            ASSERT_EQ(SQL_SUCCESS, SQLSetDescField(ard, 2, SQL_DESC_INDICATOR_PTR, &rows[0].m_numberIndicator, 0));
            ASSERT_EQ(SQL_SUCCESS, SQLFetch(client.m_stmt));
            ASSERT_EQ(4u, fetched);
            int nulls = 0;
            for (int i = 0; i < 4; ++i)
            {
                EXPECT_STREQ("abc", rows[i].m_text) << "row " << i + 1;
                EXPECT_EQ(3, rows[i].m_textLength) << "row " << i + 1;
                EXPECT_EQ(0x55, static_cast<unsigned char>(rows[i].m_tag2)) << "row " << i + 1;
                // With separate buffers NULL is reported in the indicator alone, so the length is
                // compared only for rows that have a value.
                if (SQL_NULL_DATA == rows[i].m_numberIndicator)
                {
                    ++nulls;
                }
                else
                {
                    EXPECT_EQ(0, rows[i].m_numberIndicator) << "row " << i + 1;
                    EXPECT_EQ(static_cast<SQLLEN>(sizeof(SQLINTEGER)), rows[i].m_numberLength) << "row " << i + 1;
                }
            }
            // Which rows are NULL is not fixed here, but one to three of the four must be, so both
            // branches above have run.
            EXPECT_LT(0, nulls);
            EXPECT_GT(4, nulls);
        });
    }
}
