// Text read as SQL_C_BINARY with SQLGetData in parts, in-process over the
// test store: a binary buffer has no terminator, so every part but the
// last fills its buffer to the last byte (the length SQL_NO_TOTAL or what
// is left), the next part goes on at the next byte, and the parts join to
// the value's bytes, whatever the buffer's size and however the source
// cuts its pieces (whole UTF-16 code units, a length it does not know).
#include "odbc_test_helpers.h"
#include "store/odbc_test_result.h"

#include <cstring>

using namespace ODBCTest;

namespace {

// WIDE_TEXT_UTF8 in UTF-16LE: three times A b U+00E9 U+20AC U+1F600 (a
// surrogate pair) z.
const std::string WIDE_TEXT_PART("A\0b\0\xE9\0\xAC\x20\x3D\xD8\x00\xDE" "z\0", 14);
const std::string WIDE_TEXT_UTF16 = WIDE_TEXT_PART + WIDE_TEXT_PART + WIDE_TEXT_PART;

class BinaryPartsHandles : public Handles
{
public:
    explicit BinaryPartsHandles(const char* in_sql)
    {
        EXPECT_EQ(SQL_SUCCESS, Connect());
        EXPECT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &m_stmt));
        EXPECT_EQ(SQL_SUCCESS, SQLExecDirect(m_stmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>(in_sql)), SQL_NTS));
        EXPECT_EQ(SQL_SUCCESS, SQLFetch(m_stmt));
    }
    ~BinaryPartsHandles() { SQLFreeHandle(SQL_HANDLE_STMT, m_stmt); }

    SQLHSTMT m_stmt = SQL_NULL_HSTMT;
};

// The parts of column 1 read into buffers of in_size bytes, joined; a
// description of the first part that breaks the rules instead.
std::string BinaryPartsJoined(SQLHSTMT in_stmt, SQLLEN in_size, SQLLEN in_total)
{
    std::string joined;
    for (int part = 1; part <= 100; ++part)
    {
        std::string buffer(static_cast<size_t>(in_size) + 4, '\xEE');
        SQLLEN length = 0;
        const SQLRETURN rc = SQLGetData(in_stmt, 1, SQL_C_BINARY, &buffer[0], in_size, &length);
        const std::string at = " at part " + std::to_string(part);
        if (SQL_SUCCESS == rc)
        {
            if ((length < 0) || (length > in_size))
            {
                return "<the last part's length " + std::to_string(length) + at + ">";
            }
            joined.append(buffer, 0, static_cast<size_t>(length));
            const SQLRETURN after = SQLGetData(in_stmt, 1, SQL_C_BINARY, &buffer[0], in_size, &length);
            return (SQL_NO_DATA == after) ? joined : "<" + std::to_string(after) + " after the last part>";
        }
        if (SQL_SUCCESS_WITH_INFO != rc)
        {
            return "<" + std::to_string(rc) + at + ">";
        }
        const std::string states = StatesOf(ReadDiagRecords(SQL_HANDLE_STMT, in_stmt));
        const SQLLEN left = in_total - static_cast<SQLLEN>(joined.size());
        if (("01004" != states) || ((SQL_NO_TOTAL != length) && (left != length)))
        {
            return "<" + states + " and the length " + std::to_string(length) + at + ">";
        }
        if (std::string::npos != buffer.find_first_not_of('\xEE', static_cast<size_t>(in_size)))
        {
            return "<written past the buffer" + at + ">";
        }
        joined.append(buffer, 0, static_cast<size_t>(in_size));
    }
    return "<no end after 100 parts>";
}

} // namespace

TEST(BinaryParts, TextReadAsBinaryInPartsOfEverySizeJoinsToItsBytes)
{
    struct Case
    {
        const char* m_sql;
        std::string m_bytes;
    };
    const Case cases[] = {
        {"SELECT w:WIDE", WIDE_TEXT_UTF16},
        {"SELECT v:VAGUE9", "abcdefghi"},
        {"SELECT x=hello", "hello"},
    };
    // Every small size, and an odd one beyond the least the driver asks a
    // source for, which a source of whole code units gives one byte short.
    const SQLLEN sizes[] = {1, 2, 3, 4, 5, 6, 7, 33};
    for (const Case& c : cases)
    {
        for (SQLLEN size : sizes)
        {
            BinaryPartsHandles handles(c.m_sql);
            EXPECT_EQ(c.m_bytes, BinaryPartsJoined(handles.m_stmt, size, static_cast<SQLLEN>(c.m_bytes.size())))
                << c.m_sql << " in parts of " << size;
        }
    }
}

TEST(BinaryParts, ABoundBinaryColumnOfWideTextHoldsItsFirstBytesAndTheWholeLength)
{
    BinaryPartsHandles handles("SELECT w:WIDE");
    ASSERT_EQ(SQL_SUCCESS, SQLCloseCursor(handles.m_stmt));
    char bound[5];
    SQLLEN length = 0;
    ASSERT_EQ(SQL_SUCCESS, SQLBindCol(handles.m_stmt, 1, SQL_C_BINARY, bound, sizeof(bound), &length));
    ASSERT_EQ(SQL_SUCCESS, SQLExecDirect(handles.m_stmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>("SELECT w:WIDE")),
                                         SQL_NTS));
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO, SQLFetch(handles.m_stmt));
    EXPECT_EQ(static_cast<SQLLEN>(WIDE_TEXT_UTF16.size()), length) << "a bound column reads ahead for the length";
    EXPECT_EQ(WIDE_TEXT_UTF16.substr(0, sizeof(bound)), std::string(bound, sizeof(bound)));
}
