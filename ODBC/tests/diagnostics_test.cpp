// The diagnostic manager with the driver's real message files, the SQLSTATE
// tables, and reading records through the exported functions.
#include "odbc_test_helpers.h"

#include "DSI/DSIDriverSingleton.h"
#include "DSI/IDriver.h"
#include "ODBC/ODBCDiagnostics/DiagManager.h"
#include "ODBC/ODBCDiagnostics/StateUtilities.h"
#include "ODBC/ODBCDiagnostics/TolvaWStringHelper.h"
#include "Support/Exceptions/ErrorException.h"

#include <cstring>

using namespace Tolva;
using namespace Tolva::ODBC;
using ODBCTest::DiagRecordText;
using ODBCTest::Handles;
using ODBCTest::ReadDiagRecords;
using ODBCTest::StatesOf;

namespace {

// A manager over the running driver's message source.
class DiagManagerTest : public ::testing::Test
{
protected:
    // If the allocation fails, the fatal assertion leaves SetUp at once with no manager built. The
    // test body is then skipped but TearDown still runs, so it has to cope with a null manager and
    // a null environment handle.
    void SetUp() override
    {
        ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_env));
        // The environment is allocated before this line takes the message source from the driver
        // singleton. Each test gets a new manager, so record numbers start again at 1.
        m_manager.reset(new DiagManager(DSI::DSIDriverSingleton::GetDSIDriver()->GetMessageSource(),
                                        tolva_wstring::Empty(), tolva_wstring::Empty()));
    }

    void TearDown() override
    {
        // The manager goes before the environment, the reverse of SetUp, because it was built on
        // the running driver's message source.
        m_manager.reset();
        SQLFreeHandle(SQL_HANDLE_ENV, m_env);
    }

    // Reads one field through the wide function and narrows it for comparison with plain literals.
    // SQL_SUCCESS is required, so a text cut to fit the buffer fails the test. The narrowing keeps
    // one byte per character and suits ASCII text only.
    std::string Field(SQLSMALLINT in_record, SQLSMALLINT in_identifier)
    {
        SQLWCHAR text[2048] = {0};
        SQLSMALLINT length = 0;
        EXPECT_EQ(SQL_SUCCESS, m_manager->SQLGetDiagFieldW(in_record, in_identifier, text, sizeof(text), &length));
        std::string narrow;
        // The returned length counts bytes, not characters: "HY000" comes back as 10 and gives
        // five characters. The second bound keeps the loop inside the array if the length reported
        // is that of a longer text.
        for (SQLSMALLINT index = 0; (index < length / 2) && (index < 2047); ++index)
        {
            narrow += static_cast<char>(text[index]);
        }
        return narrow;
    }

    // Posts an error with a fixed message key and one parameter, so that tests vary only the state
    // and the row. The default of -1 is SQL_NO_ROW_NUMBER.
    void PostError(DiagState in_state, tolva_signed_native in_row = -1)
    {
        m_manager->PostError(ErrorException(in_state, ODBC_ERROR, tolva_wstring("GenErr1"),
                                            std::vector<tolva_wstring>{tolva_wstring("x")}, in_row, -1));
    }

    SQLHENV m_env = SQL_NULL_HENV;
    std::unique_ptr<DiagManager> m_manager;
};

} // namespace

TEST_F(DiagManagerTest, RecordsComeBackByRowThenByRank)
{
    // The four records are posted out of their final order on purpose, so reading them back in
    // posting order would fail.
    m_manager->PostWarning(DIAG_OPT_VAL_CHANGED, ODBC_ERROR, tolva_wstring("OptAttrValChangedWarn"), 2, -1);
    PostError(DIAG_GENERAL_ERROR, 2);
    m_manager->PostWarning(DIAG_STR_RIGHT_TRUNC_WARNING, ODBC_ERROR, tolva_wstring("StrRightTruncWarn"),
                           std::vector<tolva_wstring>(), -1, -1);
    PostError(DIAG_TRANSACTION_SERIALIZATION_FAILURE, 2);
    // 01004 has no row and comes first although it is only a warning. The other three share row 2
    // and go by rank: the transaction failure 40001, then the general error HY000, then the
    // warning 01S02.
    const char* const expected[] = {"01004", "40001", "HY000", "01S02"};
    for (SQLSMALLINT record = 1; record <= 4; ++record)
    {
        EXPECT_EQ(expected[record - 1], Field(record, SQL_DIAG_SQLSTATE)) << record;
    }
    EXPECT_TRUE(m_manager->HasWarning());
    EXPECT_TRUE(m_manager->HasError());
    m_manager->Clear();
    EXPECT_FALSE(m_manager->HasWarning());
    EXPECT_EQ(0, m_manager->GetNumberOfRecords());
}

TEST_F(DiagManagerTest, AnOdbc2ApplicationSeesOdbc2States)
{
    // The version changes the state an application reads, not the one used for lookup: the first
    // record reads as S1000 below, yet is still found under HY000.
    m_manager->SetODBCVersion(SQL_OV_ODBC2);
    PostError(DIAG_GENERAL_ERROR);
    PostError(DIAG_BASE_TABLE_OR_VIEW_MISSING);
    EXPECT_EQ("S1000", Field(1, SQL_DIAG_SQLSTATE));
    EXPECT_TRUE(m_manager->HasRecordWithODBC3xState(SQLState("HY000")));
    EXPECT_TRUE(m_manager->HasRecordWithODBC3xState(SQLState("42S02")));
    EXPECT_FALSE(m_manager->HasRecordWithODBC3xState(SQLState("08001")));
    // A rejected version must leave the earlier one in force, which the next line checks.
    EXPECT_THROW(m_manager->SetODBCVersion(1), ErrorException);
    EXPECT_EQ(static_cast<tolva_uint32>(SQL_OV_ODBC2), m_manager->GetODBCVersion());
}

TEST_F(DiagManagerTest, OriginsFollowTheSqlStateAndTheState)
{
    PostError(DIAG_GENERAL_ERROR);
    // This overload takes a bare SQLSTATE instead of a DiagState. The class origin follows the
    // SQLSTATE text, so IM gives ODBC 3.0, while the subclass origin follows the DiagState.
    m_manager->PostError(SQLState("IM002"), ODBC_ERROR, tolva_wstring("InvalidDSN"), -1, -1);
    PostError(DIAG_COMM_LINK_FAILURE);
    EXPECT_EQ("ISO 9075", Field(1, SQL_DIAG_CLASS_ORIGIN));
    EXPECT_EQ("ISO 9075", Field(1, SQL_DIAG_SUBCLASS_ORIGIN));
    EXPECT_EQ("IM002", Field(2, SQL_DIAG_SQLSTATE));
    EXPECT_EQ("ODBC 3.0", Field(2, SQL_DIAG_CLASS_ORIGIN));
    EXPECT_EQ("ISO 9075", Field(2, SQL_DIAG_SUBCLASS_ORIGIN)) << "posted as a general error";
    // The reverse split: class 08 belongs to ISO 9075, while the subclass origin of this DiagState
    // is ODBC 3.0.
    EXPECT_EQ("08S01", Field(3, SQL_DIAG_SQLSTATE));
    EXPECT_EQ("ISO 9075", Field(3, SQL_DIAG_CLASS_ORIGIN));
    EXPECT_EQ("ODBC 3.0", Field(3, SQL_DIAG_SUBCLASS_ORIGIN));
}

TEST_F(DiagManagerTest, TheCountStopsBelowTheLargestSmallInteger)
{
    // 40000 posts go well past 32767, the largest SQLSMALLINT, which is the type of a record
    // number. The surplus posts must neither fail nor wrap the count.
    for (int index = 0; index < 40000; ++index)
    {
        m_manager->PostPreformattedWarning(DIAG_GENERAL_WARNING, 1, tolva_wstring("w"), -1, -1);
    }
    SQLINTEGER count = 0;
    // The number of records is a header field, so it is read from record 0. It is a fixed-size
    // integer and needs neither a buffer length nor a length pointer.
    EXPECT_EQ(SQL_SUCCESS, m_manager->SQLGetDiagFieldW(0, SQL_DIAG_NUMBER, &count, 0, nullptr));
    EXPECT_EQ(32766, count);
    EXPECT_EQ(SQL_SUCCESS, m_manager->SQLGetDiagRecW(32766, nullptr, nullptr, nullptr, 0, nullptr));
    // With the count held at 32766, a caller can still ask for the next record number without
    // overflow and get SQL_NO_DATA.
    EXPECT_EQ(SQL_NO_DATA, m_manager->SQLGetDiagRecW(32767, nullptr, nullptr, nullptr, 0, nullptr));
}

TEST_F(DiagManagerTest, RecordAndFieldNumbersOutsideTheRecords)
{
    struct Case
    {
        SQLSMALLINT m_record;
        SQLSMALLINT m_identifier;
        SQLSMALLINT m_bufferLength;
        SQLRETURN m_result;
    };
    PostError(DIAG_GENERAL_ERROR);
    // With one record posted, a record field asked of record 0 is an error, while a record past
    // the end is SQL_NO_DATA. Header fields are expected at record 0: the return code asked of
    // record 1 is an error. Four bytes hold one wide character and the terminator, so the message
    // is cut and gives SQL_SUCCESS_WITH_INFO.
    const Case cases[] = {
        {0, SQL_DIAG_SQLSTATE, 32, SQL_ERROR},       {2, SQL_DIAG_SQLSTATE, 32, SQL_NO_DATA},
        {9, SQL_DIAG_NATIVE, 4, SQL_NO_DATA},        {1, SQL_DIAG_RETURNCODE, 4, SQL_ERROR},
        {1, 31000, 4, SQL_ERROR},                    {1, SQL_DIAG_MESSAGE_TEXT, -1, SQL_ERROR},
        {0, SQL_DIAG_ROW_COUNT, 8, SQL_SUCCESS},     {1, SQL_DIAG_MESSAGE_TEXT, 4, SQL_SUCCESS_WITH_INFO},
    };
    for (const Case& c : cases)
    {
        char buffer[64] = {0};
        SQLSMALLINT length = 0;
        EXPECT_EQ(c.m_result,
                  m_manager->SQLGetDiagFieldW(c.m_record, c.m_identifier, buffer, c.m_bufferLength, &length))
            << c.m_record << " " << c.m_identifier;
    }
    // Unlike the field function, this one has nothing to return for record 0, since the header has
    // no state or message.
    EXPECT_EQ(SQL_ERROR, m_manager->SQLGetDiagRecW(0, nullptr, nullptr, nullptr, 0, nullptr));
    EXPECT_EQ(1, m_manager->GetNumberOfRecords()) << "reading never posts";
}

TEST_F(DiagManagerTest, TruncationWarningsShareOneTextAndFollowTheLocale)
{
    // Each pair is a row and a column. Three cells make three records, and the third one carries
    // row 2.
    const DiagManager::CellCoordinate cells[] = {{1, 1}, {1, 2}, {2, 1}};
    m_manager->PostTruncationWarnings(cells, 3);
    EXPECT_EQ(3, m_manager->GetNumberOfRecords());
    EXPECT_EQ("01004", Field(3, SQL_DIAG_SQLSTATE));
    EXPECT_NE(std::string::npos, Field(1, SQL_DIAG_MESSAGE_TEXT).find("right truncated"));
    SQLLEN row = 0;
    EXPECT_EQ(SQL_SUCCESS, m_manager->SQLGetDiagFieldW(3, SQL_DIAG_ROW_NUMBER, &row, 0, nullptr));
    EXPECT_EQ(2, row);
    // An unknown locale falls back to the driver's messages or to a text
    // naming the key; either way every shared record reads the same.
    m_manager->SetLocale("xx-XX");
    m_manager->PostTruncationWarnings(cells, 1);
    EXPECT_EQ(Field(1, SQL_DIAG_MESSAGE_TEXT), Field(m_manager->GetNumberOfRecords(), SQL_DIAG_MESSAGE_TEXT));
}

TEST(StateUtilities, Odbc2StatesAndOrigins)
{
    // Some states only change prefix (HY000 to S1000, HYT01 to S1T01), some move to another class
    // (07005 to 24000) or lose their detail (01S07 to 01000). States without a mapping, such as
    // 40002 and the invented ZZ123, pass through unchanged.
    const std::pair<const char*, const char*> conversions[] = {
        {"HY000", "S1000"}, {"42S02", "S0002"}, {"01S07", "01000"}, {"40002", "40002"},
        {"HYT01", "S1T01"}, {"ZZ123", "ZZ123"}, {"07005", "24000"},
    };
    for (const auto& conversion : conversions)
    {
        EXPECT_STREQ(conversion.second, StateUtilities::ConvertODBC3xTo2xState(SQLState(conversion.first)).c_str())
            << conversion.first;
    }
    EXPECT_EQ("ODBC 3.0", StateUtilities::GetClassOrigin(SQLState("IM008")));
    // Only the class part counts here: 08 is ISO 9075 even though the subclass S01 comes from
    // ODBC, as the next check shows.
    EXPECT_EQ("ISO 9075", StateUtilities::GetClassOrigin(SQLState("08S01")));
    EXPECT_EQ("ODBC 3.0", StateUtilities::GetSubclassOrigin(DIAG_COMM_LINK_FAILURE));
    EXPECT_EQ("ISO 9075", StateUtilities::GetSubclassOrigin(DIAG_CANCEL_TREATED_AS_CLOSE));
    EXPECT_EQ("ISO 9075", StateUtilities::GetSubclassOrigin(static_cast<DiagState>(500)));
}

TEST(DiagnosticFunctions, NarrowRecordsAndFieldsOfAFailedConnect)
{
    Handles handles(true);
    ASSERT_EQ(SQL_ERROR, handles.Connect("REFUSE=1;"));
    SQLCHAR state[6] = {0};
    SQLINTEGER native = 0;
    // Too small on purpose: nine characters and the terminator fit. The call must report the cut
    // through its return code and still give the length of the whole message.
    SQLCHAR message[10];
    SQLSMALLINT length = 0;
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO,
              SQLGetDiagRec(SQL_HANDLE_DBC, handles.m_dbc, 1, state, &native, message, sizeof(message), &length));
    EXPECT_STREQ("08001", reinterpret_cast<char*>(state));
    EXPECT_EQ(9u, std::strlen(reinterpret_cast<char*>(message)));
    // Reads the same record again in full, to check that the cut text is its first nine characters
    // and that the reported length was the full one.
    const std::vector<DiagRecordText> whole = ReadDiagRecords(SQL_HANDLE_DBC, handles.m_dbc);
    ASSERT_EQ(1u, whole.size()) << "reading a cut record posts nothing";
    EXPECT_EQ(static_cast<SQLSMALLINT>(whole[0].m_message.size()), length);
    EXPECT_EQ(whole[0].m_message.substr(0, 9), std::string(reinterpret_cast<char*>(message)));

    SQLCHAR origin[32] = {0};
    EXPECT_EQ(SQL_SUCCESS, SQLGetDiagField(SQL_HANDLE_DBC, handles.m_dbc, 1, SQL_DIAG_CLASS_ORIGIN, origin,
                                           sizeof(origin), &length));
    EXPECT_STREQ("ISO 9075", reinterpret_cast<char*>(origin));
    // The narrow function counts one byte per character, so the eight characters give 8, where the
    // wide one would give 16.
    EXPECT_EQ(8, length);
    SQLINTEGER count = 0;
    EXPECT_EQ(SQL_SUCCESS,
              SQLGetDiagField(SQL_HANDLE_DBC, handles.m_dbc, 0, SQL_DIAG_NUMBER, &count, 0, nullptr));
    EXPECT_EQ(1, count);
    SQLLEN row = 0;
    EXPECT_EQ(SQL_ERROR, SQLGetDiagField(SQL_HANDLE_DBC, handles.m_dbc, 1, SQL_DIAG_ROW_NUMBER, &row, 0, nullptr))
        << "rows belong to statements";
    // Leaving out the message buffer is not a truncation, so the result is plain SQL_SUCCESS. The
    // length held 8 from the origin above, so the next check shows that it was written anew.
    EXPECT_EQ(SQL_SUCCESS, SQLGetDiagRec(SQL_HANDLE_DBC, handles.m_dbc, 1, nullptr, &native, nullptr, 0, &length));
    EXPECT_EQ(static_cast<SQLSMALLINT>(whole[0].m_message.size()), length);
}

TEST(WStringHelper, TextIntoCharacterAndByteBuffers)
{
    SQLHENV env = SQL_NULL_HENV;
    ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env));
    // The buffer length and the expected length are both in characters when m_inChars is set, and
    // in bytes otherwise.
    struct Case
    {
        const char* m_text;
        bool m_inChars;
        SQLSMALLINT m_bufferLength;
        const char* m_written;
        SQLSMALLINT m_length;
        bool m_truncated;
    };
    // "abc" needs 8 bytes with its terminator. In 7 bytes only three whole wide characters fit, so
    // "ab" and the terminator are written and the length still says 6. A buffer of zero characters
    // counts as truncated, while an empty text fits in one.
    const Case cases[] = {
        {"abc", true, 4, "abc", 3, false},  {"abcd", true, 4, "abc", 4, true}, {"abc", false, 8, "abc", 6, false},
        {"abc", false, 7, "ab", 6, true},   {"abc", true, 0, "", 3, true},     {"", true, 1, "", 0, false},
    };
    for (const Case& c : cases)
    {
        SQLWCHAR buffer[8];
        // The filler contains no zero, so a terminator found later must have been written by the
        // call.
        std::fill(buffer, buffer + 8, static_cast<SQLWCHAR>('x'));
        SQLSMALLINT length = -1;
        bool truncated = false;
        TolvaWStringHelper::ExtractWStringForODBCReturnValue(tolva_wstring(c.m_text), c.m_inChars, buffer,
                                                             c.m_bufferLength, &length, nullptr, &truncated);
        EXPECT_EQ(c.m_length, length) << c.m_text << " " << c.m_bufferLength;
        EXPECT_EQ(c.m_truncated, truncated) << c.m_text << " " << c.m_bufferLength;
        std::string written;
        // A buffer of length zero has no room even for a terminator, so it is not scanned and the
        // expected text is empty.
        for (int index = 0; (0 != c.m_bufferLength) && (0 != buffer[index]); ++index)
        {
            written += static_cast<char>(buffer[index]);
        }
        EXPECT_EQ(c.m_written, written) << c.m_text << " " << c.m_bufferLength;
    }
    SQLWCHAR buffer[4];
    // A negative length is refused only together with a real buffer; the null-buffer call further
    // down accepts the same -1.
    EXPECT_THROW(TolvaWStringHelper::ExtractWStringForODBCReturnValue(tolva_wstring("a"), true, buffer,
                                                                      static_cast<SQLSMALLINT>(-1), nullptr, nullptr,
                                                                      nullptr),
                 ErrorException);
    SQLSMALLINT length = 0;
    TolvaWStringHelper::ExtractWStringForODBCReturnValue(tolva_wstring("abc"), true, nullptr,
                                                         static_cast<SQLSMALLINT>(-1), &length, nullptr, nullptr);
    EXPECT_EQ(3, length) << "a null buffer takes any length";
    // A text longer than a 16-bit length (a parse error quoting a long
    // statement) reports the largest length, never a negative one.
    const tolva_wstring longText(std::string(40000, 'a'));
    bool truncated = false;
    // Both units overflow a 16-bit length, at 40000 characters and at 80000 bytes. The same 4
    // means four characters in the first pass and four bytes in the second.
    for (const bool inChars : {true, false})
    {
        // Both outputs are reset so that the second pass cannot succeed on values left by the
        // first.
        length = 0;
        truncated = false;
        TolvaWStringHelper::ExtractWStringForODBCReturnValue(longText, inChars, buffer, 4, &length, nullptr, &truncated);
        EXPECT_EQ(32767, length) << inChars;
        EXPECT_TRUE(truncated) << inChars;
    }
    EXPECT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_ENV, env));
}
