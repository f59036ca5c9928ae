// Tests of diag: SQLState, SupportError.
#include "helpers.h"

#include "Support/DiagState.h"
#include "Support/Exceptions/SupportError.h"
#include "Support/SQLState.h"

#include <csignal>
#include <gtest/gtest.h>
#include <set>

using namespace Tolva;
using namespace Tolva::Support;
using SupportTest::U8;
using ::testing::KilledBySignal;

// Checks how diagnostic states become five-character SQLSTATE texts, how free text is brought into
// the same form, and how support error codes lead to a state and a message key. Sample rows pin
// exact values, then loops over a whole enum range catch duplicates and misplaced entries.
// Arguments outside a range must abort on an assertion; the death tests observe that in a child
// process, so the test program itself survives. The tests share no state.
TEST(SQLState, FromDiagState)
{
    EXPECT_STREQ("HY000", SQLState(DIAG_GENERAL_ERROR).c_str());
    EXPECT_STREQ("01S09", SQLState(DIAG_INVALID_KEYWORD).c_str());
    EXPECT_FALSE(SQLState(DIAG_INVALID_KEYWORD).IsError());
    EXPECT_TRUE(IsWarningState(DIAG_INVALID_KEYWORD));
    EXPECT_STREQ("07001", SQLState(DIAG_WRONG_NUM_PARAMS).c_str());
    EXPECT_TRUE(SQLState(DIAG_WRONG_NUM_PARAMS).IsError());
    EXPECT_STREQ("01000", SQLState(DIAG_GENERAL_WARNING).c_str());
    EXPECT_STREQ("IM009", SQLState(DIAG_CANT_LOAD_TRANS_DLL).c_str());

    // Exactly the states of class 01 are the warnings, and they come first.
    std::set<std::string> seen;
    // The loop relies on the enum having no holes between DIAG_MIN and DIAG_MAX; the count of 107
    // after it pins the number of states.
    for (int value = DIAG_MIN; value <= DIAG_MAX; ++value)
    {
        const DiagState state = static_cast<DiagState>(value);
        const SQLState sqlState(state);
        const bool classO1 = 0 == std::string(sqlState.c_str()).compare(0, 2, "01");
        EXPECT_EQ(classO1, IsWarningState(state)) << value;
        EXPECT_EQ(classO1, !sqlState.IsError()) << value;
        EXPECT_EQ(classO1, value <= LAST_WARNING) << value;
        EXPECT_EQ(5u, sqlState.size());
        EXPECT_TRUE(seen.insert(sqlState.c_str()).second) << "duplicate " << sqlState.c_str();
    }
    EXPECT_EQ(107u, seen.size());
    // The cast to void makes this an expression: a bare SQLState(DIAG_INVALID); would declare a
    // variable of that name instead of converting the value. The expected message is a regular
    // expression, hence the escaped brackets and bars.
    EXPECT_EXIT(static_cast<void>(SQLState(DIAG_INVALID)), KilledBySignal(SIGABRT),
                "Assertion Failed: \\(\\(FIRST_WARNING <= in_diagState\\) && \\(LAST_WARNING >= in_diagState\\)\\) "
                "\\|\\| \\(\\(FIRST_ERROR <= in_diagState\\) && \\(LAST_ERROR >= in_diagState\\)\\)");
    EXPECT_EXIT(static_cast<void>(SQLState(static_cast<DiagState>(107))), KilledBySignal(SIGABRT), "Assertion Failed");
}

TEST(SQLState, TextsAndComparison)
{
    const SQLState unset;
    EXPECT_FALSE(unset.IsSet());
    // An unset state still counts as an error, so IsError() alone does not tell that a state was
    // ever set.
    EXPECT_TRUE(unset.IsError());
    EXPECT_STREQ("", unset.c_str());

    // FromString() strips surrounding white space, cuts to five characters and fills up with zeros
    // on the right: "4" becomes "40000" and "ABCDEFGH" becomes "ABCDE".
    const struct
    {
        const char* m_text;
        const char* m_expected;
    } cases[] = {{"  22003  ", "22003"}, {"4", "40000"}, {"", "00000"}, {" 01004\n", "01004"},
                 {"ABCDEFGH", "ABCDE"}, {"HY", "HY000"}, {"\t\v\f\r ", "00000"}};
    for (const auto& c : cases)
    {
        const SQLState state = SQLState::FromString(c.m_text);
        EXPECT_STREQ(c.m_expected, state.c_str()) << '"' << c.m_text << '"';
        EXPECT_TRUE(state.IsSet());
    }
    // The constructor cuts to five as well but does not pad: "HY" stays two characters long, where
    // FromString() gives "HY000".
    EXPECT_STREQ("HY000", SQLState("HY000 and more").c_str());
    EXPECT_STREQ("HY", SQLState("HY").c_str());
    EXPECT_EQ(SQLState(std::string("22003")), SQLState::FromString(" 22003"));
    EXPECT_EQ(SQLState("HY000"), SQLState(DIAG_GENERAL_ERROR));
    EXPECT_NE(SQLState("HY000"), SQLState("HY001"));
    // The order follows the text, so '0' sorts before 'H', and a state is not less than itself, as
    // ordered containers require.
    EXPECT_TRUE(SQLState("01000") < SQLState("HY000"));
    EXPECT_FALSE(SQLState("HY000") < SQLState("HY000"));
    EXPECT_EQ('Y', SQLState("HY000")[1]);
    SQLState cleared("HY000");
    cleared.Clear();
    EXPECT_FALSE(cleared.IsSet());
    EXPECT_EXIT(static_cast<void>(SQLState(static_cast<const char*>(nullptr))), KilledBySignal(SIGABRT), "Assertion Failed: in_sqlState");
}

TEST(SupportError, Table)
{
    const struct
    {
        SupportErrorType m_code;
        DiagState m_state;
        const char* m_sqlState;
        const char* m_key;
    } cases[] = {
        {TL_ERR_NUMERIC_OUT_OF_RANGE, DIAG_NUM_VAL_OUT_OF_RANGE, "22003", "NumericValOutOfRange"},
        {TL_ERR_STRING_RIGHT_TRUNC, DIAG_STR_RIGHT_TRUNC_WARNING, "01004", "StrRightTrunc"},
        {TL_ERR_STRING_RIGHT_TRUNC_ERR, DIAG_STR_RIGHT_TRUNC_ERR, "22001", "StrRightTruncErr"},
        {TL_ERR_TDW_NUMERIC_STRING, DIAG_INVALID_CHAR_VAL_FOR_CAST, "22018", "TDWNumericStringError"},
        {TL_ERR_INVALID_PARAM_SQL_TYPE, DIAG_INVALID_SQL_DATA_TYPE, "HY004", "InvalidParamSqlDataType"},
        {TL_ERR_PROCESS_HANDLE, DIAG_GENERAL_ERROR, "HY000", "ProcessHandleError"},
    };
    for (const auto& c : cases)
    {
        const SupportError error(c.m_code);
        EXPECT_EQ(c.m_state, error.GetDiagState()) << c.m_key;
        EXPECT_STREQ(c.m_sqlState, SQLState(error.GetDiagState()).c_str()) << c.m_key;
        EXPECT_EQ(c.m_key, U8(error.GetMsgKey()));
        // An error built from a code alone has no position, which shows as -1 for both row and
        // column.
        EXPECT_EQ(-1, error.GetRowNumber());
        EXPECT_EQ(-1, error.GetColNumber());
    }
    // Message keys must differ between codes, or two errors would show the same text.
    std::set<std::string> keys;
    for (int code = TL_ERR_MIN; code <= TL_ERR_MAX; ++code)
    {
        const SupportError error(static_cast<SupportErrorType>(code));
        EXPECT_NE(DIAG_INVALID, error.GetDiagState());
        EXPECT_TRUE(keys.insert(U8(error.GetMsgKey())).second) << U8(error.GetMsgKey());
    }
    const SupportError placed(TL_ERR_SEM_MAX_VALUE, 7, 2);
    EXPECT_EQ(7, placed.GetRowNumber());
    EXPECT_EQ(2, placed.GetColNumber());
    EXPECT_EQ("InvalidArgument", U8(TL_EK_INVALID_ARG));
    EXPECT_EQ("InvalidOperation", U8(TL_EK_INVALID_OPR));
    // TL_ERR_INVALID trips the lower bound and 79 the upper one, so the two assertions are seen
    // separately.
    EXPECT_EXIT(static_cast<void>(SupportError(TL_ERR_INVALID)), KilledBySignal(SIGABRT), "Assertion Failed: in_errType >= TL_ERR_MIN");
    EXPECT_EXIT(static_cast<void>(SupportError(static_cast<SupportErrorType>(79))), KilledBySignal(SIGABRT),
                "Assertion Failed: in_errType <= TL_ERR_MAX");
}
