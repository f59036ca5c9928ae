// SQLGetInfo and the statement, connection and environment attributes as
// unixODBC's clients see them, case by case against the kinds and states
// ODBC gives each of them.
#include "dm_client.h"

#include <cstring>
#include <limits>
#include <sqlucode.h>

using namespace DMTest;

namespace {

// Checks what the driver manager and the driver answer for info types and for statement,
// connection and environment attributes. The info tests run a table of types through the narrow
// and wide calls, with buffers filled beforehand so that stray writes show. The attribute tests go
// through arrays of cases on one handle: set a value, compare result and states, and in places
// read it back. Order matters there, because a refused value must leave behind what an earlier
// case set. Diagnostics are read straight after the call they belong to.
enum InfoKind
{
    INFO_TEXT,
    INFO_SHORT,
    INFO_WORD
};

// One line of the info table. The name appears only in failure messages; the kind decides whether
// the answer is checked as text or as a number of two or four bytes.
struct InfoRow
{
    const char* m_name;
    SQLUSMALLINT m_type;
    InfoKind m_kind;
};

// The # takes the argument as it is written, before it is expanded, so a failure names
// SQL_DBMS_NAME and not its number.
#define INFO_ROW(type, kind) {#type, type, kind}

// Every info type of ODBC 3 and the ODBC 2 ones still asked for, with the
// kind of value ODBC gives it.
const InfoRow INFO_ATTRIBUTES_DM_ROWS[] = {
    INFO_ROW(SQL_ACCESSIBLE_PROCEDURES, INFO_TEXT), INFO_ROW(SQL_ACCESSIBLE_TABLES, INFO_TEXT),
    INFO_ROW(SQL_ACTIVE_ENVIRONMENTS, INFO_SHORT), INFO_ROW(SQL_AGGREGATE_FUNCTIONS, INFO_WORD),
    INFO_ROW(SQL_ALTER_DOMAIN, INFO_WORD), INFO_ROW(SQL_ALTER_TABLE, INFO_WORD),
    INFO_ROW(SQL_ASYNC_DBC_FUNCTIONS, INFO_WORD), INFO_ROW(SQL_ASYNC_MODE, INFO_WORD),
    INFO_ROW(SQL_ASYNC_NOTIFICATION, INFO_WORD), INFO_ROW(SQL_BATCH_ROW_COUNT, INFO_WORD),
    INFO_ROW(SQL_BATCH_SUPPORT, INFO_WORD), INFO_ROW(SQL_BOOKMARK_PERSISTENCE, INFO_WORD),
    INFO_ROW(SQL_CATALOG_LOCATION, INFO_SHORT), INFO_ROW(SQL_CATALOG_NAME, INFO_TEXT),
    INFO_ROW(SQL_CATALOG_NAME_SEPARATOR, INFO_TEXT), INFO_ROW(SQL_CATALOG_TERM, INFO_TEXT),
    INFO_ROW(SQL_CATALOG_USAGE, INFO_WORD), INFO_ROW(SQL_COLLATION_SEQ, INFO_TEXT),
    INFO_ROW(SQL_COLUMN_ALIAS, INFO_TEXT), INFO_ROW(SQL_CONCAT_NULL_BEHAVIOR, INFO_SHORT),
    INFO_ROW(SQL_CONVERT_BIGINT, INFO_WORD), INFO_ROW(SQL_CONVERT_BINARY, INFO_WORD),
    INFO_ROW(SQL_CONVERT_BIT, INFO_WORD), INFO_ROW(SQL_CONVERT_CHAR, INFO_WORD),
    INFO_ROW(SQL_CONVERT_DATE, INFO_WORD), INFO_ROW(SQL_CONVERT_DECIMAL, INFO_WORD),
    INFO_ROW(SQL_CONVERT_DOUBLE, INFO_WORD), INFO_ROW(SQL_CONVERT_FLOAT, INFO_WORD),
    INFO_ROW(SQL_CONVERT_FUNCTIONS, INFO_WORD), INFO_ROW(SQL_CONVERT_GUID, INFO_WORD),
    INFO_ROW(SQL_CONVERT_INTEGER, INFO_WORD), INFO_ROW(SQL_CONVERT_INTERVAL_DAY_TIME, INFO_WORD),
    INFO_ROW(SQL_CONVERT_INTERVAL_YEAR_MONTH, INFO_WORD), INFO_ROW(SQL_CONVERT_LONGVARBINARY, INFO_WORD),
    INFO_ROW(SQL_CONVERT_LONGVARCHAR, INFO_WORD), INFO_ROW(SQL_CONVERT_NUMERIC, INFO_WORD),
    INFO_ROW(SQL_CONVERT_REAL, INFO_WORD), INFO_ROW(SQL_CONVERT_SMALLINT, INFO_WORD),
    INFO_ROW(SQL_CONVERT_TIME, INFO_WORD), INFO_ROW(SQL_CONVERT_TIMESTAMP, INFO_WORD),
    INFO_ROW(SQL_CONVERT_TINYINT, INFO_WORD), INFO_ROW(SQL_CONVERT_VARBINARY, INFO_WORD),
    INFO_ROW(SQL_CONVERT_VARCHAR, INFO_WORD), INFO_ROW(SQL_CONVERT_WCHAR, INFO_WORD),
    INFO_ROW(SQL_CONVERT_WLONGVARCHAR, INFO_WORD), INFO_ROW(SQL_CONVERT_WVARCHAR, INFO_WORD),
    INFO_ROW(SQL_CORRELATION_NAME, INFO_SHORT), INFO_ROW(SQL_CREATE_ASSERTION, INFO_WORD),
    INFO_ROW(SQL_CREATE_CHARACTER_SET, INFO_WORD), INFO_ROW(SQL_CREATE_COLLATION, INFO_WORD),
    INFO_ROW(SQL_CREATE_DOMAIN, INFO_WORD), INFO_ROW(SQL_CREATE_SCHEMA, INFO_WORD),
    INFO_ROW(SQL_CREATE_TABLE, INFO_WORD), INFO_ROW(SQL_CREATE_TRANSLATION, INFO_WORD),
    INFO_ROW(SQL_CREATE_VIEW, INFO_WORD), INFO_ROW(SQL_CURSOR_COMMIT_BEHAVIOR, INFO_SHORT),
    INFO_ROW(SQL_CURSOR_ROLLBACK_BEHAVIOR, INFO_SHORT), INFO_ROW(SQL_CURSOR_SENSITIVITY, INFO_WORD),
    INFO_ROW(SQL_DATA_SOURCE_NAME, INFO_TEXT), INFO_ROW(SQL_DATA_SOURCE_READ_ONLY, INFO_TEXT),
    INFO_ROW(SQL_DATABASE_NAME, INFO_TEXT), INFO_ROW(SQL_DATETIME_LITERALS, INFO_WORD),
    INFO_ROW(SQL_DBMS_NAME, INFO_TEXT), INFO_ROW(SQL_DBMS_VER, INFO_TEXT),
    INFO_ROW(SQL_DDL_INDEX, INFO_WORD), INFO_ROW(SQL_DEFAULT_TXN_ISOLATION, INFO_WORD),
    INFO_ROW(SQL_DESCRIBE_PARAMETER, INFO_TEXT), INFO_ROW(SQL_DM_VER, INFO_TEXT),
    INFO_ROW(SQL_DRIVER_AWARE_POOLING_SUPPORTED, INFO_WORD), INFO_ROW(SQL_DRIVER_NAME, INFO_TEXT),
    INFO_ROW(SQL_DRIVER_ODBC_VER, INFO_TEXT), INFO_ROW(SQL_DRIVER_VER, INFO_TEXT),
    INFO_ROW(SQL_DROP_ASSERTION, INFO_WORD), INFO_ROW(SQL_DROP_CHARACTER_SET, INFO_WORD),
    INFO_ROW(SQL_DROP_COLLATION, INFO_WORD), INFO_ROW(SQL_DROP_DOMAIN, INFO_WORD),
    INFO_ROW(SQL_DROP_SCHEMA, INFO_WORD), INFO_ROW(SQL_DROP_TABLE, INFO_WORD),
    INFO_ROW(SQL_DROP_TRANSLATION, INFO_WORD), INFO_ROW(SQL_DROP_VIEW, INFO_WORD),
    INFO_ROW(SQL_DYNAMIC_CURSOR_ATTRIBUTES1, INFO_WORD), INFO_ROW(SQL_DYNAMIC_CURSOR_ATTRIBUTES2, INFO_WORD),
    INFO_ROW(SQL_EXPRESSIONS_IN_ORDERBY, INFO_TEXT), INFO_ROW(SQL_FETCH_DIRECTION, INFO_WORD),
    INFO_ROW(SQL_FILE_USAGE, INFO_SHORT), INFO_ROW(SQL_FORWARD_ONLY_CURSOR_ATTRIBUTES1, INFO_WORD),
    INFO_ROW(SQL_FORWARD_ONLY_CURSOR_ATTRIBUTES2, INFO_WORD), INFO_ROW(SQL_GETDATA_EXTENSIONS, INFO_WORD),
    INFO_ROW(SQL_GROUP_BY, INFO_SHORT), INFO_ROW(SQL_IDENTIFIER_CASE, INFO_SHORT),
    INFO_ROW(SQL_IDENTIFIER_QUOTE_CHAR, INFO_TEXT), INFO_ROW(SQL_INDEX_KEYWORDS, INFO_WORD),
    INFO_ROW(SQL_INFO_SCHEMA_VIEWS, INFO_WORD), INFO_ROW(SQL_INSERT_STATEMENT, INFO_WORD),
    INFO_ROW(SQL_INTEGRITY, INFO_TEXT), INFO_ROW(SQL_KEYSET_CURSOR_ATTRIBUTES1, INFO_WORD),
    INFO_ROW(SQL_KEYSET_CURSOR_ATTRIBUTES2, INFO_WORD), INFO_ROW(SQL_KEYWORDS, INFO_TEXT),
    INFO_ROW(SQL_LIKE_ESCAPE_CLAUSE, INFO_TEXT), INFO_ROW(SQL_LOCK_TYPES, INFO_WORD),
    INFO_ROW(SQL_MAX_ASYNC_CONCURRENT_STATEMENTS, INFO_WORD), INFO_ROW(SQL_MAX_BINARY_LITERAL_LEN, INFO_WORD),
    INFO_ROW(SQL_MAX_CATALOG_NAME_LEN, INFO_SHORT), INFO_ROW(SQL_MAX_CHAR_LITERAL_LEN, INFO_WORD),
    INFO_ROW(SQL_MAX_COLUMN_NAME_LEN, INFO_SHORT), INFO_ROW(SQL_MAX_COLUMNS_IN_GROUP_BY, INFO_SHORT),
    INFO_ROW(SQL_MAX_COLUMNS_IN_INDEX, INFO_SHORT), INFO_ROW(SQL_MAX_COLUMNS_IN_ORDER_BY, INFO_SHORT),
    INFO_ROW(SQL_MAX_COLUMNS_IN_SELECT, INFO_SHORT), INFO_ROW(SQL_MAX_COLUMNS_IN_TABLE, INFO_SHORT),
    INFO_ROW(SQL_MAX_CONCURRENT_ACTIVITIES, INFO_SHORT), INFO_ROW(SQL_MAX_CURSOR_NAME_LEN, INFO_SHORT),
    INFO_ROW(SQL_MAX_DRIVER_CONNECTIONS, INFO_SHORT), INFO_ROW(SQL_MAX_IDENTIFIER_LEN, INFO_SHORT),
    INFO_ROW(SQL_MAX_INDEX_SIZE, INFO_WORD), INFO_ROW(SQL_MAX_PROCEDURE_NAME_LEN, INFO_SHORT),
    INFO_ROW(SQL_MAX_ROW_SIZE, INFO_WORD), INFO_ROW(SQL_MAX_ROW_SIZE_INCLUDES_LONG, INFO_TEXT),
    INFO_ROW(SQL_MAX_SCHEMA_NAME_LEN, INFO_SHORT), INFO_ROW(SQL_MAX_STATEMENT_LEN, INFO_WORD),
    INFO_ROW(SQL_MAX_TABLE_NAME_LEN, INFO_SHORT), INFO_ROW(SQL_MAX_TABLES_IN_SELECT, INFO_SHORT),
    INFO_ROW(SQL_MAX_USER_NAME_LEN, INFO_SHORT), INFO_ROW(SQL_MULT_RESULT_SETS, INFO_TEXT),
    INFO_ROW(SQL_MULTIPLE_ACTIVE_TXN, INFO_TEXT), INFO_ROW(SQL_NEED_LONG_DATA_LEN, INFO_TEXT),
    INFO_ROW(SQL_NON_NULLABLE_COLUMNS, INFO_SHORT), INFO_ROW(SQL_NULL_COLLATION, INFO_SHORT),
    INFO_ROW(SQL_NUMERIC_FUNCTIONS, INFO_WORD), INFO_ROW(SQL_ODBC_API_CONFORMANCE, INFO_SHORT),
    INFO_ROW(SQL_ODBC_INTERFACE_CONFORMANCE, INFO_WORD), INFO_ROW(SQL_ODBC_SAG_CLI_CONFORMANCE, INFO_SHORT),
    INFO_ROW(SQL_ODBC_SQL_CONFORMANCE, INFO_SHORT), INFO_ROW(SQL_ODBC_VER, INFO_TEXT),
    INFO_ROW(SQL_OJ_CAPABILITIES, INFO_WORD), INFO_ROW(SQL_ORDER_BY_COLUMNS_IN_SELECT, INFO_TEXT),
    INFO_ROW(SQL_OUTER_JOINS, INFO_TEXT), INFO_ROW(SQL_PARAM_ARRAY_ROW_COUNTS, INFO_WORD),
    INFO_ROW(SQL_PARAM_ARRAY_SELECTS, INFO_WORD), INFO_ROW(SQL_POS_OPERATIONS, INFO_WORD),
    INFO_ROW(SQL_POSITIONED_STATEMENTS, INFO_WORD), INFO_ROW(SQL_PROCEDURE_TERM, INFO_TEXT),
    INFO_ROW(SQL_PROCEDURES, INFO_TEXT), INFO_ROW(SQL_QUOTED_IDENTIFIER_CASE, INFO_SHORT),
    INFO_ROW(SQL_ROW_UPDATES, INFO_TEXT), INFO_ROW(SQL_SCHEMA_TERM, INFO_TEXT),
    INFO_ROW(SQL_SCHEMA_USAGE, INFO_WORD), INFO_ROW(SQL_SCROLL_CONCURRENCY, INFO_WORD),
    INFO_ROW(SQL_SCROLL_OPTIONS, INFO_WORD), INFO_ROW(SQL_SEARCH_PATTERN_ESCAPE, INFO_TEXT),
    INFO_ROW(SQL_SERVER_NAME, INFO_TEXT), INFO_ROW(SQL_SPECIAL_CHARACTERS, INFO_TEXT),
    INFO_ROW(SQL_SQL_CONFORMANCE, INFO_WORD), INFO_ROW(SQL_SQL92_DATETIME_FUNCTIONS, INFO_WORD),
    INFO_ROW(SQL_SQL92_FOREIGN_KEY_DELETE_RULE, INFO_WORD), INFO_ROW(SQL_SQL92_FOREIGN_KEY_UPDATE_RULE, INFO_WORD),
    INFO_ROW(SQL_SQL92_GRANT, INFO_WORD), INFO_ROW(SQL_SQL92_NUMERIC_VALUE_FUNCTIONS, INFO_WORD),
    INFO_ROW(SQL_SQL92_PREDICATES, INFO_WORD), INFO_ROW(SQL_SQL92_RELATIONAL_JOIN_OPERATORS, INFO_WORD),
    INFO_ROW(SQL_SQL92_REVOKE, INFO_WORD), INFO_ROW(SQL_SQL92_ROW_VALUE_CONSTRUCTOR, INFO_WORD),
    INFO_ROW(SQL_SQL92_STRING_FUNCTIONS, INFO_WORD), INFO_ROW(SQL_SQL92_VALUE_EXPRESSIONS, INFO_WORD),
    INFO_ROW(SQL_STANDARD_CLI_CONFORMANCE, INFO_WORD), INFO_ROW(SQL_STATIC_CURSOR_ATTRIBUTES1, INFO_WORD),
    INFO_ROW(SQL_STATIC_CURSOR_ATTRIBUTES2, INFO_WORD), INFO_ROW(SQL_STATIC_SENSITIVITY, INFO_WORD),
    INFO_ROW(SQL_STRING_FUNCTIONS, INFO_WORD), INFO_ROW(SQL_SUBQUERIES, INFO_WORD),
    INFO_ROW(SQL_SYSTEM_FUNCTIONS, INFO_WORD), INFO_ROW(SQL_TABLE_TERM, INFO_TEXT),
    INFO_ROW(SQL_TIMEDATE_ADD_INTERVALS, INFO_WORD), INFO_ROW(SQL_TIMEDATE_DIFF_INTERVALS, INFO_WORD),
    INFO_ROW(SQL_TIMEDATE_FUNCTIONS, INFO_WORD), INFO_ROW(SQL_TXN_CAPABLE, INFO_SHORT),
    INFO_ROW(SQL_TXN_ISOLATION_OPTION, INFO_WORD), INFO_ROW(SQL_UNION, INFO_WORD),
    INFO_ROW(SQL_USER_NAME, INFO_TEXT), INFO_ROW(SQL_XOPEN_CLI_YEAR, INFO_TEXT),
};

#undef INFO_ROW

// Not zero, because terminators and many answers are zero bytes: a zero written over this fill can
// be seen, while one written over zeros could not.
const unsigned char INFO_ATTRIBUTES_DM_FILL = 0xAB;

// How many bytes from the start of a buffer differ from the fill.
size_t InfoAttributesWritten(const unsigned char* in_buffer, size_t in_size)
{
    // Walks back from the end over untouched bytes. A 512-byte buffer that received "abc" and a
    // terminator gives 4. A value whose own last bytes equal the fill counts as shorter, so for
    // numbers the result is only a lower bound.
    size_t written = in_size;
    while ((0 < written) && (INFO_ATTRIBUTES_DM_FILL == in_buffer[written - 1]))
    {
        --written;
    }
    return written;
}

// Gives one character for each code unit, with '?' for anything outside ASCII, so the size of the
// result is also the number of units in the wide text. The text must be terminated.
std::string InfoAttributesNarrowOfWide(const SQLWCHAR* in_text)
{
    std::string text;
    for (; 0 != *in_text; ++in_text)
    {
        text += (*in_text < 0x80) ? static_cast<char>(*in_text) : '?';
    }
    return text;
}

// The attribute setters take integers and addresses through the same pointer parameter; this
// carries an integer in it unchanged.
SQLPOINTER InfoAttributesValue(SQLULEN in_value)
{
    return reinterpret_cast<SQLPOINTER>(in_value);
}

} // namespace

// Asks for every type in the table twice, narrow and wide, and holds the answer to its kind: the
// reported length, the bytes actually written, and agreement between the two forms.
TEST(InfoThroughTheDriverManager, EveryInfoTypeNarrowAndWideHasItsKindAndSize)
{
    InFreshProcess([] {
        StatementClient client;
        for (const InfoRow& row : INFO_ATTRIBUTES_DM_ROWS)
        {
            unsigned char narrow[512];
            unsigned char wide[1024];
            // Filled again for every type, otherwise bytes left by a longer answer before would
            // count as written by this one.
            std::memset(narrow, INFO_ATTRIBUTES_DM_FILL, sizeof(narrow));
            std::memset(wide, INFO_ATTRIBUTES_DM_FILL, sizeof(wide));
            // A length of -1 is no valid answer, so a call that leaves it alone fails the
            // comparison.
            SQLSMALLINT narrowLength = -1, wideLength = -1;
            // An assertion, since the checks below would read buffers that a failed call may not
            // have filled.
            ASSERT_EQ(SQL_SUCCESS, SQLGetInfo(client.m_dbc, row.m_type, narrow, sizeof(narrow), &narrowLength))
                << row.m_name << " " << States(Records(SQL_HANDLE_DBC, client.m_dbc));
            ASSERT_EQ(SQL_SUCCESS, SQLGetInfoW(client.m_dbc, row.m_type, wide, sizeof(wide), &wideLength))
                << row.m_name << " " << States(Records(SQL_HANDLE_DBC, client.m_dbc));
            if (INFO_TEXT == row.m_kind)
            {
                const std::string text(reinterpret_cast<char*>(narrow));
                // The reported length leaves out the terminator, which is why it equals the size
                // of the string.
                EXPECT_EQ(static_cast<SQLSMALLINT>(text.size()), narrowLength) << row.m_name;
                // Exactly the text and its terminator may be written. The count is exact here,
                // because the last byte written is zero and so differs from the fill.
                EXPECT_EQ(text.size() + 1, InfoAttributesWritten(narrow, sizeof(narrow))) << row.m_name;
                const std::string wideText = InfoAttributesNarrowOfWide(reinterpret_cast<const SQLWCHAR*>(wide));
                // unixODBC answers SQLGetInfoW of the X/Open year itself.
                if (SQL_XOPEN_CLI_YEAR != row.m_type)
                {
                    EXPECT_EQ(text, wideText) << row.m_name;
                }
                // Wide lengths count bytes and not characters: with two-byte units, a text of five
                // characters gives 10. This holds for the X/Open year too, whose text is not
                // compared.
                EXPECT_EQ(static_cast<SQLSMALLINT>(wideText.size() * sizeof(SQLWCHAR)), wideLength) << row.m_name;
                continue;
            }
            // Numbers come as two or four bytes. The check catches an answer of the wrong width,
            // which would leave part of a caller's variable unset or write past it.
            const size_t size = (INFO_SHORT == row.m_kind) ? sizeof(SQLUSMALLINT) : sizeof(SQLUINTEGER);
            EXPECT_EQ(static_cast<SQLSMALLINT>(size), narrowLength) << row.m_name;
            EXPECT_EQ(static_cast<SQLSMALLINT>(size), wideLength) << row.m_name;
            // The bytes past the value stay as they were; the value may end in
            // bytes equal to the fill, so only the room past it is checked.
            EXPECT_GE(size, InfoAttributesWritten(narrow, sizeof(narrow))) << row.m_name;
            EXPECT_GE(size, InfoAttributesWritten(wide, sizeof(wide))) << row.m_name;
            // The value itself is not known here, but both forms must give the same one, byte for
            // byte.
            EXPECT_EQ(0, std::memcmp(narrow, wide, size)) << row.m_name;
        }
    });
}

// Reads one text with too little room, with none and with impossible lengths, then without a
// buffer, and ends with types that do not exist.
TEST(InfoThroughTheDriverManager, TextCutToFitAndLengthsRefused)
{
    InFreshProcess([] {
        StatementClient client;
        SQLCHAR whole[64] = {0};
        SQLSMALLINT wholeLength = 0;
        // Reads the whole name first, so that the expected pieces and lengths below follow from
        // what the driver says and are not written into the test.
        ASSERT_EQ(SQL_SUCCESS, SQLGetInfo(client.m_dbc, SQL_DBMS_NAME, whole, sizeof(whole), &wholeLength));
        const std::string name(reinterpret_cast<char*>(whole));
        // The largest room below keeps three characters. A name of five or more makes sure that
        // every accepted case really cuts it.
        ASSERT_LT(4u, name.size());
        // The room is in bytes for both forms, while m_kept counts characters.
        struct Case
        {
            const char* m_what;
            bool m_wide;
            SQLSMALLINT m_room;
            SQLRETURN m_result;
            const char* m_states;
            size_t m_kept;
        };
        // Four narrow bytes keep 4 - 1 = 3 characters; eight wide bytes are four units, so also
        // three. A room of one unit keeps only the terminator. Negative rooms, and a wide room
        // that is not a whole number of units, are refused with HY090.
        const Case cases[] = {
            {"narrow, four bytes", false, 4, SQL_SUCCESS_WITH_INFO, "01004", 3},
            {"narrow, one byte", false, 1, SQL_SUCCESS_WITH_INFO, "01004", 0},
            {"narrow, no room", false, 0, SQL_SUCCESS_WITH_INFO, "01004", 0},
            {"narrow, negative", false, -1, SQL_ERROR, "HY090", 0},
            {"wide, eight bytes", true, 8, SQL_SUCCESS_WITH_INFO, "01004", 3},
            {"wide, two bytes", true, 2, SQL_SUCCESS_WITH_INFO, "01004", 0},
            {"wide, an odd count", true, 7, SQL_ERROR, "HY090", 0},
            {"wide, negative", true, -2, SQL_ERROR, "HY090", 0},
        };
        for (const Case& c : cases)
        {
            unsigned char buffer[64];
            // The fill lets the check below find any byte written beyond the room, even though the
            // real buffer is larger.
            std::memset(buffer, INFO_ATTRIBUTES_DM_FILL, sizeof(buffer));
            SQLSMALLINT length = -1;
            const SQLRETURN result = c.m_wide
                                         ? SQLGetInfoW(client.m_dbc, SQL_DBMS_NAME, buffer, c.m_room, &length)
                                         : SQLGetInfo(client.m_dbc, SQL_DBMS_NAME, buffer, c.m_room, &length);
            EXPECT_EQ(c.m_result, result) << c.m_what;
            EXPECT_EQ(c.m_states, States(Records(SQL_HANDLE_DBC, client.m_dbc))) << c.m_what;
            // A refused call promises nothing about the buffer or the length, so only its result
            // and state are compared.
            if (SQL_ERROR == result)
            {
                continue;
            }
            const size_t unit = c.m_wide ? sizeof(SQLWCHAR) : 1;
            // Even when the text is cut, the length is that of the whole name, in bytes of the
            // form asked for.
            EXPECT_EQ(static_cast<SQLSMALLINT>(name.size() * unit), length) << c.m_what;
            const size_t room = static_cast<size_t>(c.m_room);
            // Nothing beyond the room is written; with room, the kept text ends in a terminator.
            EXPECT_GE(room, InfoAttributesWritten(buffer, sizeof(buffer))) << c.m_what;
            // With no room not even a terminator is written, so the buffer must not be read as a
            // string.
            if (0 == room)
            {
                continue;
            }
            if (c.m_wide)
            {
                const SQLWCHAR* text = reinterpret_cast<const SQLWCHAR*>(buffer);
                EXPECT_EQ(name.substr(0, c.m_kept), InfoAttributesNarrowOfWide(text)) << c.m_what;
            }
            else
            {
                EXPECT_EQ(name.substr(0, c.m_kept), std::string(reinterpret_cast<char*>(buffer))) << c.m_what;
            }
        }

        // A null buffer still gives the whole length.
        SQLSMALLINT length = -1;
        // A null buffer asks for the length only and is a plain success, whereas a real buffer
        // with no room is warned about with 01004.
        EXPECT_EQ(SQL_SUCCESS, SQLGetInfo(client.m_dbc, SQL_DBMS_NAME, nullptr, 0, &length));
        EXPECT_EQ(static_cast<SQLSMALLINT>(name.size()), length);
        EXPECT_EQ(SQL_SUCCESS, SQLGetInfoW(client.m_dbc, SQL_DBMS_NAME, nullptr, 0, &length));
        EXPECT_EQ(static_cast<SQLSMALLINT>(name.size() * sizeof(SQLWCHAR)), length);

        // Info types no version of ODBC defines: the narrow form refuses a
        // type the ODBC layer does not know with HY000 ("InvalidGetInfoField")
        // before asking the connection, as designed; the wide form asks the
        // connection, which has no value for it (HY096).
        for (SQLUSMALLINT unknown : {static_cast<SQLUSMALLINT>(9999), static_cast<SQLUSMALLINT>(250)})
        {
            SQLCHAR buffer[16];
            EXPECT_EQ(SQL_ERROR, SQLGetInfo(client.m_dbc, unknown, buffer, sizeof(buffer), &length)) << unknown;
            EXPECT_EQ("HY000", States(Records(SQL_HANDLE_DBC, client.m_dbc))) << unknown;
            EXPECT_EQ(SQL_ERROR, SQLGetInfoW(client.m_dbc, unknown, buffer, sizeof(buffer), &length)) << unknown;
            EXPECT_EQ("HY096", States(Records(SQL_HANDLE_DBC, client.m_dbc))) << unknown;
            // The odd room would be refused with HY090 for a known type. Here the unknown type is
            // reported first.
            EXPECT_EQ(SQL_ERROR, SQLGetInfoW(client.m_dbc, unknown, buffer, 7, &length)) << unknown;
            EXPECT_EQ("HY096", States(Records(SQL_HANDLE_DBC, client.m_dbc))) << "odd room " << unknown;
        }
    });
}

// Sets each attribute and reads it back at once. All cases share one statement, so they build on
// each other from top to bottom.
TEST(StatementAttributesThroughTheDriverManager, SetThenGetRefusalsAndSubstitutes)
{
    InFreshProcess([] {
        StatementClient client;
        // Nothing is executed in this test, so these variables only lend their addresses to the
        // pointer attributes.
        SQLULEN rowStatus[4];
        SQLULEN fetched = 0;
        SQLLEN offset = 0;
        const SQLULEN here = reinterpret_cast<SQLULEN>(&rowStatus[0]);
        // The value has 64 bits in every build, so that a length too large for a 32-bit SQLULEN
        // can still be written in the table.
        struct Case
        {
            const char* m_what;
            SQLINTEGER m_attribute;
            unsigned long long m_value;
            SQLRETURN m_result;
            const char* m_states;
            // What the attribute holds after the call. For a success it is the value set, for
            // 01S02 the substitute, and for a refusal the value that was there before.
            SQLULEN m_readBack;
        };
        // The refusals near the end lean on the successes near the start: "no scan 5" must still
        // read SQL_NOSCAN_ON from the third case, and "retrieve data 5" reads SQL_RD_ON, the later
        // of two settings. Moving or removing a case can change what a later one reads. The
        // maximum length of 4294967296 is one more than 32 bits hold and becomes 4294967295.
        const Case cases[] = {
            {"maximum rows", SQL_ATTR_MAX_ROWS, 10, SQL_SUCCESS, "", 10},
            {"maximum length", SQL_ATTR_MAX_LENGTH, 100, SQL_SUCCESS, "", 100},
            {"no scan on", SQL_ATTR_NOSCAN, SQL_NOSCAN_ON, SQL_SUCCESS, "", SQL_NOSCAN_ON},
            {"rowset of four", SQL_ATTR_ROW_ARRAY_SIZE, 4, SQL_SUCCESS, "", 4},
            {"three parameter sets", SQL_ATTR_PARAMSET_SIZE, 3, SQL_SUCCESS, "", 3},
            {"row-wise binding", SQL_ATTR_ROW_BIND_TYPE, 16, SQL_SUCCESS, "", 16},
            {"row-wise parameters", SQL_ATTR_PARAM_BIND_TYPE, 24, SQL_SUCCESS, "", 24},
            {"retrieve data off", SQL_ATTR_RETRIEVE_DATA, SQL_RD_OFF, SQL_SUCCESS, "", SQL_RD_OFF},
            {"retrieve data on", SQL_ATTR_RETRIEVE_DATA, SQL_RD_ON, SQL_SUCCESS, "", SQL_RD_ON},
            {"bookmarks off", SQL_ATTR_USE_BOOKMARKS, SQL_UB_OFF, SQL_SUCCESS, "", SQL_UB_OFF},
            {"metadata identifiers", SQL_ATTR_METADATA_ID, SQL_TRUE, SQL_SUCCESS, "", SQL_TRUE},
            {"no automatic IPD", SQL_ATTR_ENABLE_AUTO_IPD, SQL_FALSE, SQL_SUCCESS, "", SQL_FALSE},
            {"synchronous", SQL_ATTR_ASYNC_ENABLE, SQL_ASYNC_ENABLE_OFF, SQL_SUCCESS, "", SQL_ASYNC_ENABLE_OFF},
            {"forward-only cursor", SQL_ATTR_CURSOR_TYPE, SQL_CURSOR_FORWARD_ONLY, SQL_SUCCESS, "",
             SQL_CURSOR_FORWARD_ONLY},
            {"read-only concurrency", SQL_ATTR_CONCURRENCY, SQL_CONCUR_READ_ONLY, SQL_SUCCESS, "",
             SQL_CONCUR_READ_ONLY},
            {"not scrollable", SQL_ATTR_CURSOR_SCROLLABLE, SQL_NONSCROLLABLE, SQL_SUCCESS, "", SQL_NONSCROLLABLE},
            {"insensitive", SQL_ATTR_CURSOR_SENSITIVITY, SQL_INSENSITIVE, SQL_SUCCESS, "", SQL_INSENSITIVE},
            // A new statement reads SQL_UNSPECIFIED, yet only insensitive
            // cursors can be asked for: the driver's cursors are insensitive.
            {"unspecified sensitivity", SQL_ATTR_CURSOR_SENSITIVITY, SQL_UNSPECIFIED, SQL_ERROR, "HY024",
             SQL_INSENSITIVE},
            {"row status array", SQL_ATTR_ROW_STATUS_PTR, here, SQL_SUCCESS, "", here},
            {"rows fetched", SQL_ATTR_ROWS_FETCHED_PTR, reinterpret_cast<SQLULEN>(&fetched), SQL_SUCCESS, "",
             reinterpret_cast<SQLULEN>(&fetched)},
            {"bind offset", SQL_ATTR_ROW_BIND_OFFSET_PTR, reinterpret_cast<SQLULEN>(&offset), SQL_SUCCESS, "",
             reinterpret_cast<SQLULEN>(&offset)},
            {"parameter status array", SQL_ATTR_PARAM_STATUS_PTR, here, SQL_SUCCESS, "", here},
            {"parameters processed", SQL_ATTR_PARAMS_PROCESSED_PTR, reinterpret_cast<SQLULEN>(&fetched),
             SQL_SUCCESS, "", reinterpret_cast<SQLULEN>(&fetched)},
            {"parameter bind offset", SQL_ATTR_PARAM_BIND_OFFSET_PTR, reinterpret_cast<SQLULEN>(&offset),
             SQL_SUCCESS, "", reinterpret_cast<SQLULEN>(&offset)},
            // Values the driver cannot give: a like one is kept, with 01S02.
            {"static cursor", SQL_ATTR_CURSOR_TYPE, SQL_CURSOR_STATIC, SQL_SUCCESS_WITH_INFO, "01S02",
             SQL_CURSOR_FORWARD_ONLY},
            {"keyset cursor", SQL_ATTR_CURSOR_TYPE, SQL_CURSOR_KEYSET_DRIVEN, SQL_SUCCESS_WITH_INFO, "01S02",
             SQL_CURSOR_FORWARD_ONLY},
            // Concurrencies other than read-only are refused rather than
            // substituted: an application asking to update through its cursor
            // learns at once that it cannot.
            {"locking concurrency", SQL_ATTR_CONCURRENCY, SQL_CONCUR_LOCK, SQL_ERROR, "HY024", SQL_CONCUR_READ_ONLY},
            {"optimistic concurrency", SQL_ATTR_CONCURRENCY, SQL_CONCUR_VALUES, SQL_ERROR, "HY024",
             SQL_CONCUR_READ_ONLY},
            {"longest maximum length", SQL_ATTR_MAX_LENGTH, 4294967296ull,
             SQL_SUCCESS_WITH_INFO, "01S02", 4294967295u},
            // Values no ODBC version defines.
            {"cursor type 99", SQL_ATTR_CURSOR_TYPE, 99, SQL_ERROR, "HY024", SQL_CURSOR_FORWARD_ONLY},
            {"concurrency 99", SQL_ATTR_CONCURRENCY, 99, SQL_ERROR, "HY024", SQL_CONCUR_READ_ONLY},
            {"no scan 5", SQL_ATTR_NOSCAN, 5, SQL_ERROR, "HY024", SQL_NOSCAN_ON},
            {"retrieve data 5", SQL_ATTR_RETRIEVE_DATA, 5, SQL_ERROR, "HY024", SQL_RD_ON},
            {"metadata identifiers 5", SQL_ATTR_METADATA_ID, 5, SQL_ERROR, "HY024", SQL_TRUE},
            {"asynchronous 5", SQL_ATTR_ASYNC_ENABLE, 5, SQL_ERROR, "HY024", SQL_ASYNC_ENABLE_OFF},
            {"sensitivity 99", SQL_ATTR_CURSOR_SENSITIVITY, 99, SQL_ERROR, "HY024", SQL_INSENSITIVE},
            {"scrollable 5", SQL_ATTR_CURSOR_SCROLLABLE, 5, SQL_ERROR, "HY024", SQL_NONSCROLLABLE},
            {"automatic IPD 5", SQL_ATTR_ENABLE_AUTO_IPD, 5, SQL_ERROR, "HY024", SQL_FALSE},
            {"bookmarks 7", SQL_ATTR_USE_BOOKMARKS, 7, SQL_ERROR, "HY024", SQL_UB_OFF},
            {"query timeout", SQL_ATTR_QUERY_TIMEOUT, 17, SQL_SUCCESS, "", 17},
        };
        for (const Case& c : cases)
        {
            // A value wider than a pointer exists only in a 64-bit build.
            if (c.m_value > std::numeric_limits<SQLULEN>::max())
            {
                continue;
            }
            EXPECT_EQ(c.m_result, SQLSetStmtAttr(client.m_stmt, c.m_attribute,
                                                 InfoAttributesValue(static_cast<SQLULEN>(c.m_value)), 0))
                << c.m_what;
            // Read before SQLGetStmtAttr below, since that call would replace the diagnostics of
            // the set.
            EXPECT_EQ(c.m_states, client.StmtStates()) << c.m_what;
            // A value that no case expects back, so that a get which reports success without
            // writing is caught.
            SQLULEN value = 0xDEADBEEF;
            // Reading has to work after a refused set as well, because the refusal concerns the
            // value and not the attribute.
            EXPECT_EQ(SQL_SUCCESS, SQLGetStmtAttr(client.m_stmt, c.m_attribute, &value, sizeof(value), nullptr))
                << c.m_what << " " << client.StmtStates();
            EXPECT_EQ(c.m_readBack, value) << c.m_what;
        }

        // Unknown attributes, and the ones only read. unixODBC itself refuses
        // the implementation descriptors with HY017 before the driver sees them.
        const Case refusals[] = {
            {"unknown attribute", 12345, 1, SQL_ERROR, "HY092", 0},
            {"row number", SQL_ATTR_ROW_NUMBER, 1, SQL_ERROR, "HY092", 0},
            {"row descriptor", SQL_ATTR_IMP_ROW_DESC, 0, SQL_ERROR, "HY017", 0},
            {"parameter descriptor", SQL_ATTR_IMP_PARAM_DESC, 0, SQL_ERROR, "HY017", 0},
        };
        // Only the result and the state are compared; nothing is read back for these attributes.
        for (const Case& c : refusals)
        {
            EXPECT_EQ(c.m_result, SQLSetStmtAttr(client.m_stmt, c.m_attribute, InfoAttributesValue(c.m_value), 0))
                << c.m_what;
            EXPECT_EQ(c.m_states, client.StmtStates()) << c.m_what;
        }
        SQLULEN value = 0;
        // An unknown attribute is refused on reading just as on setting, with the same HY092.
        EXPECT_EQ(SQL_ERROR, SQLGetStmtAttr(client.m_stmt, 12345, &value, sizeof(value), nullptr));
        EXPECT_EQ("HY092", client.StmtStates());
    });
}

// Follows one statement through its states: new, prepared, executed, fetched and closed.
// Attributes that shape the cursor are refused from the prepare on, and the state says why.
TEST(StatementAttributesThroughTheDriverManager, CursorAttributesRefusedWhilePreparedOrOpen)
{
    InFreshProcess([] {
        StatementClient client;
        // Holds 99 until a fetched row gives it a number, so the 1 expected later must have been
        // written.
        SQLULEN number = 99;
        // No cursor: no row to number.
        EXPECT_EQ(SQL_ERROR, SQLGetStmtAttr(client.m_stmt, SQL_ATTR_ROW_NUMBER, &number, sizeof(number), nullptr));
        EXPECT_EQ("24000", client.StmtStates());

        struct Case
        {
            const char* m_what;
            SQLINTEGER m_attribute;
            SQLULEN m_value;
        };
        // These are values that a new statement accepts, as the test before shows. A refusal here
        // can therefore only come from the state of the statement.
        const Case cases[] = {
            {"cursor type", SQL_ATTR_CURSOR_TYPE, SQL_CURSOR_FORWARD_ONLY},
            {"concurrency", SQL_ATTR_CONCURRENCY, SQL_CONCUR_READ_ONLY},
            {"bookmarks", SQL_ATTR_USE_BOOKMARKS, SQL_UB_OFF},
        };
        // Preparing fixes the cursor attributes although no cursor is open yet; HY011 says that
        // they cannot be set now.
        ASSERT_EQ(SQL_SUCCESS, SQLPrepare(client.m_stmt, SqlText("SELECT a, b"), SQL_NTS));
        for (const Case& c : cases)
        {
            EXPECT_EQ(SQL_ERROR, SQLSetStmtAttr(client.m_stmt, c.m_attribute, InfoAttributesValue(c.m_value), 0))
                << c.m_what;
            EXPECT_EQ("HY011", client.StmtStates()) << c.m_what;
        }
        // The same three calls now meet an open cursor, which is reported as 24000 instead of
        // HY011.
        ASSERT_EQ(SQL_SUCCESS, SQLExecute(client.m_stmt));
        for (const Case& c : cases)
        {
            EXPECT_EQ(SQL_ERROR, SQLSetStmtAttr(client.m_stmt, c.m_attribute, InfoAttributesValue(c.m_value), 0))
                << c.m_what;
            EXPECT_EQ("24000", client.StmtStates()) << c.m_what;
        }
        // Attributes that do not shape the cursor can change while it is open.
        EXPECT_EQ(SQL_SUCCESS, SQLSetStmtAttr(client.m_stmt, SQL_ATTR_MAX_LENGTH, InfoAttributesValue(50), 0));
        // Accepts a success with information as well, because only the position on a row matters
        // here.
        ASSERT_TRUE(SQL_SUCCEEDED(SQLFetch(client.m_stmt))) << client.StmtStates();
        // The attribute that was refused without a cursor now answers: the cursor stands on the
        // first row, and rows count from 1.
        EXPECT_EQ(SQL_SUCCESS, SQLGetStmtAttr(client.m_stmt, SQL_ATTR_ROW_NUMBER, &number, sizeof(number), nullptr));
        EXPECT_EQ(1u, number);
        // Closing drops the cursor but keeps the prepared statement, so the next refusal must go
        // back to HY011.
        EXPECT_EQ(SQL_SUCCESS, SQLCloseCursor(client.m_stmt));
        // Closed, the statement is prepared again.
        EXPECT_EQ(SQL_ERROR, SQLSetStmtAttr(client.m_stmt, SQL_ATTR_CURSOR_TYPE,
                                            InfoAttributesValue(SQL_CURSOR_FORWARD_ONLY), 0));
        EXPECT_EQ("HY011", client.StmtStates());
    });
}

// Sets and reads attributes on both sides of the connect. Before it unixODBC has no driver to ask
// and answers alone, so the same unknown attribute is accepted first and refused afterwards.
TEST(ConnectionAttributesThroughTheDriverManager, BeforeAndAfterConnect)
{
    InFreshProcess([] {
        // A plain Client, because the first half of the test needs a connection handle that is not
        // connected yet.
        Client client;
        // Fetches the records anew at every call, so it has to be called right after the ODBC call
        // it is asked about.
        auto states = [&client] { return States(Records(SQL_HANDLE_DBC, client.m_dbc)); };
        struct Case
        {
            const char* m_what;
            SQLINTEGER m_attribute;
            SQLULEN m_value;
            SQLRETURN m_result;
            const char* m_states;
        };
        // Takes the array by reference to auto, which keeps its length for the loop; the two
        // arrays differ in size, and a parameter by value would decay to a pointer that cannot be
        // looped over.
        auto setAll = [&](const auto& in_cases) {
            for (const Case& c : in_cases)
            {
                EXPECT_EQ(c.m_result,
                          SQLSetConnectAttr(client.m_dbc, c.m_attribute, InfoAttributesValue(c.m_value), 0))
                    << c.m_what;
                EXPECT_EQ(c.m_states, states()) << c.m_what;
            }
        };
        // Known attributes have their values checked even now: 7 is neither an access mode nor an
        // autocommit setting. The login timeout of 7 is a number of seconds and is fine.
        const Case before[] = {
            {"login timeout", SQL_ATTR_LOGIN_TIMEOUT, 7, SQL_SUCCESS, ""},
            {"read only", SQL_ATTR_ACCESS_MODE, SQL_MODE_READ_ONLY, SQL_SUCCESS, ""},
            {"access mode 7", SQL_ATTR_ACCESS_MODE, 7, SQL_ERROR, "HY024"},
            {"autocommit 7", SQL_ATTR_AUTOCOMMIT, 7, SQL_ERROR, "HY024"},
            {"metadata identifiers 7", SQL_ATTR_METADATA_ID, 7, SQL_ERROR, "HY024"},
            // Before the driver is loaded unixODBC keeps what it does not know
            // for the connect, and says yes.
            {"unknown attribute", 99999, 1, SQL_SUCCESS, ""},
        };
        setAll(before);
        SQLUINTEGER value = 0;
        // Values set before the connect can be read back while there is still no connection.
        EXPECT_EQ(SQL_SUCCESS, SQLGetConnectAttr(client.m_dbc, SQL_ATTR_LOGIN_TIMEOUT, &value, sizeof(value), nullptr));
        EXPECT_EQ(7u, value);
        EXPECT_EQ(SQL_SUCCESS, SQLGetConnectAttr(client.m_dbc, SQL_ATTR_ACCESS_MODE, &value, sizeof(value), nullptr));
        EXPECT_EQ(static_cast<SQLUINTEGER>(SQL_MODE_READ_ONLY), value);
        // The refused autocommit value has changed nothing, so the default, on, is read.
        EXPECT_EQ(SQL_SUCCESS, SQLGetConnectAttr(client.m_dbc, SQL_ATTR_AUTOCOMMIT, &value, sizeof(value), nullptr));
        EXPECT_EQ(static_cast<SQLUINTEGER>(SQL_AUTOCOMMIT_ON), value);

        // Everything below needs the connection, hence the assertion. From here on the driver
        // takes part in the answers.
        ASSERT_EQ(SQL_SUCCESS, client.Connect("DRIVER={DocODBC Test};SERVER=here;"));
        // The login timeout may still be set: it serves the next connect.
        const Case after[] = {
            {"login timeout", SQL_ATTR_LOGIN_TIMEOUT, 9, SQL_SUCCESS, ""},
            {"read write", SQL_ATTR_ACCESS_MODE, SQL_MODE_READ_WRITE, SQL_SUCCESS, ""},
            {"autocommit on", SQL_ATTR_AUTOCOMMIT, SQL_AUTOCOMMIT_ON, SQL_SUCCESS, ""},
            {"access mode 7", SQL_ATTR_ACCESS_MODE, 7, SQL_ERROR, "HY024"},
            {"autocommit 7", SQL_ATTR_AUTOCOMMIT, 7, SQL_ERROR, "HY024"},
            {"two isolation levels at once", SQL_ATTR_TXN_ISOLATION,
             SQL_TXN_READ_COMMITTED | SQL_TXN_SERIALIZABLE, SQL_ERROR, "HY024"},
            {"metadata identifiers 7", SQL_ATTR_METADATA_ID, 7, SQL_ERROR, "HY024"},
            {"asynchronous 7", SQL_ATTR_ASYNC_ENABLE, 7, SQL_ERROR, "HY024"},
            {"unknown attribute", 99999, 1, SQL_ERROR, "HY092"},
        };
        // The results differ from the first round for the unknown attribute, which is now refused
        // with HY092.
        setAll(after);
        // The timeout of 9 replaces the 7 set before the connect, although the connection is
        // already open.
        EXPECT_EQ(SQL_SUCCESS, SQLGetConnectAttr(client.m_dbc, SQL_ATTR_LOGIN_TIMEOUT, &value, sizeof(value), nullptr));
        EXPECT_EQ(9u, value);
        EXPECT_EQ(SQL_SUCCESS, SQLGetConnectAttr(client.m_dbc, SQL_ATTR_ACCESS_MODE, &value, sizeof(value), nullptr));
        EXPECT_EQ(static_cast<SQLUINTEGER>(SQL_MODE_READ_WRITE), value);
        // SQL_CD_FALSE is 0, so the variable starts at 99 to make sure that the answer was
        // written.
        value = 99;
        EXPECT_EQ(SQL_SUCCESS,
                  SQLGetConnectAttr(client.m_dbc, SQL_ATTR_CONNECTION_DEAD, &value, sizeof(value), nullptr));
        EXPECT_EQ(static_cast<SQLUINTEGER>(SQL_CD_FALSE), value);
        // The isolation level is one of the levels the data source offers.
        SQLUINTEGER offered = 0;
        // The answer is a set of bits, one for each isolation level on offer.
        ASSERT_EQ(SQL_SUCCESS, SQLGetInfo(client.m_dbc, SQL_TXN_ISOLATION_OPTION, &offered, sizeof(offered), nullptr));
        EXPECT_EQ(SQL_SUCCESS, SQLGetConnectAttr(client.m_dbc, SQL_ATTR_TXN_ISOLATION, &value, sizeof(value), nullptr));
        // A data source without transactions may offer no level at all, and then there is no bit
        // that the current level could match.
        if (0 != offered)
        {
            // One shared bit is enough: a current level of SQL_TXN_READ_COMMITTED matches an offer
            // that includes it beside others.
            EXPECT_NE(0u, value & offered) << value << " of " << offered;
        }
        // Reading the unknown attribute is refused like setting it, now that the driver is there
        // to ask.
        EXPECT_EQ(SQL_ERROR, SQLGetConnectAttr(client.m_dbc, 99999, &value, sizeof(value), nullptr));
        EXPECT_EQ("HY092", states());

        // The current catalog as text: set, read whole, then cut with its whole length.
        ASSERT_EQ(SQL_SUCCESS, SQLSetConnectAttr(client.m_dbc, SQL_ATTR_CURRENT_CATALOG, SqlText("shelf"), SQL_NTS))
            << states();
        SQLCHAR catalog[128] = {0};
        SQLINTEGER length = -1;
        ASSERT_EQ(SQL_SUCCESS,
                  SQLGetConnectAttr(client.m_dbc, SQL_ATTR_CURRENT_CATALOG, catalog, sizeof(catalog), &length));
        EXPECT_STREQ("shelf", reinterpret_cast<char*>(catalog));
        EXPECT_EQ(5, length);
        // Three bytes keep "sh" and the terminator. The length stays 5, so a caller knows that it
        // needs six bytes for the whole name.
        EXPECT_EQ(SQL_SUCCESS_WITH_INFO,
                  SQLGetConnectAttr(client.m_dbc, SQL_ATTR_CURRENT_CATALOG, catalog, 3, &length));
        EXPECT_EQ("01004", states());
        EXPECT_STREQ("sh", reinterpret_cast<char*>(catalog));
        EXPECT_EQ(5, length);

        // Without a buffer the length is still the narrow text's bytes, so a
        // buffer sized from it holds the whole text.
        ASSERT_EQ(SQL_SUCCESS, SQLSetConnectAttr(client.m_dbc, SQL_ATTR_CURRENT_CATALOG,
                                                 SqlText("\xC3\xA9tag\xC3\xA8re"), SQL_NTS))
            << states();
        // Set back, so that the 9 expected next cannot be left over from an earlier call.
        length = -1;
        EXPECT_EQ(SQL_SUCCESS, SQLGetConnectAttr(client.m_dbc, SQL_ATTR_CURRENT_CATALOG, nullptr, 0, &length));
        // The text has seven characters, but its two accented letters take two bytes each in
        // UTF-8: 5 + 2 * 2 = 9. A count of characters would be 7 and lead to a buffer that is too
        // small.
        EXPECT_EQ(9, length);
        // The room is 9 + 1 = 10 bytes, the terminator included. The old length is passed by value
        // before the call writes the new one, so using the variable twice does no harm.
        EXPECT_EQ(SQL_SUCCESS,
                  SQLGetConnectAttr(client.m_dbc, SQL_ATTR_CURRENT_CATALOG, catalog, length + 1, &length));
        EXPECT_STREQ("\xC3\xA9tag\xC3\xA8re", reinterpret_cast<char*>(catalog));
        // Ends the connection before the client that owns the handle goes out of scope.
        SQLDisconnect(client.m_dbc);
    });
}

// unixODBC keeps the environment's attributes itself: these are its answers.
TEST(EnvironmentAttributesThroughTheDriverManager, VersionAndRefusals)
{
    // Allocates the environment by hand, because the first check needs one on which no version has
    // been set.
    InFreshProcess([] {
        SQLHENV env = SQL_NULL_HENV;
        ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env));
        // Reads the records of the environment handle itself, as there is no connection or
        // statement in this test.
        auto states = [&env] { return States(Records(SQL_HANDLE_ENV, env)); };
        // No version is set yet, so unixODBC speaks ODBC 2: S1009 is its HY024.
        EXPECT_EQ(SQL_ERROR, SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, InfoAttributesValue(5), 0));
        EXPECT_EQ("S1009", states());
        // From here on the environment speaks ODBC 3, and the refusal further down comes with an
        // HY state instead of an S1 one.
        EXPECT_EQ(SQL_SUCCESS, SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, InfoAttributesValue(SQL_OV_ODBC3), 0));
        SQLINTEGER value = 0;
        // Reads the version that was accepted; the refused 5 has left no trace.
        EXPECT_EQ(SQL_SUCCESS, SQLGetEnvAttr(env, SQL_ATTR_ODBC_VERSION, &value, sizeof(value), nullptr));
        EXPECT_EQ(SQL_OV_ODBC3, value);
        // Never set in this test, so this is the default: output strings end in a terminator.
        EXPECT_EQ(SQL_SUCCESS, SQLGetEnvAttr(env, SQL_ATTR_OUTPUT_NTS, &value, sizeof(value), nullptr));
        EXPECT_EQ(SQL_TRUE, value);
        // Unlike a connection that is not yet open, the environment refuses an unknown attribute
        // at once.
        EXPECT_EQ(SQL_ERROR, SQLSetEnvAttr(env, 99999, InfoAttributesValue(1), 0));
        EXPECT_EQ("HY092", states());
        // The handle was allocated in this test and belongs to no client, so it is freed here.
        SQLFreeHandle(SQL_HANDLE_ENV, env);
    });
}
