// Tests of engine errors: EngineErrors.
#include "Support/SQLState.h"
#include "VAZAziruz/DSIExt/SEInvalidArgumentException.h"
#include "VAZAziruz/DSIExt/SEInvalidOperationException.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

#include <gtest/gtest.h>

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// The SQLSTATE of every row of the error table, by ranges of rows.
struct ErrorStateRange
{
    // Both ends are inclusive and are numeric values of SESqlErrorType: {1, 3, "07006"} covers
    // rows 1, 2 and 3, and a single row has equal ends.
    int m_first;
    int m_last;
    const char* m_sqlState;
};

// Ordered by row, not by state, so a state may recur: 42000 stands at row 4, at 30 to 122 and
// again at 164 and 170 to 173. The ranges must ascend without gap or overlap; a row inserted in
// the middle of the enumeration shifts the ranges after it.
const ErrorStateRange s_errorStateRanges[] = {
    {0, 0, "07002"},     {1, 3, "07006"},     {4, 4, "42000"},     {5, 5, "21000"},     {6, 6, "21S01"},
    {7, 7, "22001"},     {8, 13, "22003"},    {14, 14, "22012"},   {15, 15, "HY000"},   {16, 18, "22015"},
    {19, 27, "22018"},   {28, 28, "22019"},   {29, 29, "22025"},   {30, 122, "42000"},  {123, 123, "42S01"},
    {124, 124, "42S02"}, {125, 125, "42S11"}, {126, 126, "42S12"}, {127, 130, "42S22"}, {131, 148, "HY000"},
    {149, 149, "HY004"}, {150, 150, "HY105"}, {151, 163, "HYC00"}, {164, 164, "42000"}, {165, 166, "HY000"},
    {167, 167, "HY001"}, {168, 169, "22003"}, {170, 173, "42000"}, {174, 175, "HYC00"},
};

// Throws the error and reads the state from what was caught, so the conversion to an exception is
// under test too. Returning std::string makes EXPECT_EQ against a const char* compare text rather
// than addresses.
std::string ThrownStateOf(const SESqlError& in_error)
{
    try
    {
        TOLVA_THROW(SESqlErrorException(in_error));
    }
    catch (const SESqlErrorException& e)
    {
        return SQLState::GetSQLStateText(e.GetStateKey());
    }
}

TEST(EngineErrors, EveryRowReachesTheApplicationWithItsSqlState)
{
    // The row at which the next range has to begin: after {8, 13} it is 14, which {14, 14} meets.
    int covered = 0;
    for (const ErrorStateRange& range : s_errorStateRanges)
    {
        // Overlaps fail here as well as gaps. Being an EXPECT, it lets the rows of the range be
        // checked all the same.
        EXPECT_EQ(covered, range.m_first) << "the ranges leave a gap";
        for (int row = range.m_first; row <= range.m_last; ++row)
        {
            const SESqlError error(static_cast<SESqlErrorType>(row));
            EXPECT_EQ(range.m_sqlState, ThrownStateOf(error)) << "row " << row << " " << error.GetMsgKey().GetAsUTF8();
            EXPECT_EQ(-1, error.GetRowNumber());
            EXPECT_EQ(-1, error.GetColNumber());
        }
        // Taken from the range's own end, so one misplaced start is reported once and does not
        // make the later ranges fail in turn.
        covered = range.m_last + 1;
    }
    // The last range ends at 175, which leaves covered at 176. An error appended to the
    // enumeration needs a range above and a new maximum below.
    EXPECT_EQ(SE_ERR_COUNT, covered);
    EXPECT_EQ(175, SE_ERR_MAX);
}

TEST(EngineErrors, NamedRowsCarryTheirKeyStateAndPosition)
{
    struct Case
    {
        SESqlErrorType m_type;
        const char* m_key;
        const char* m_sqlState;
    };
    const Case cases[] = {
        {SE_ERR_DIVISION_BY_ZERO, "DivisionByZero", "22012"},
        {SE_ERR_TABLE_OR_VIEW_NOT_FOUND, "TableOrViewNotFound", "42S02"},
        {SE_ERR_COLUMN_NOT_FOUND, "ColumnNotFound", "42S22"},
        {SE_ERR_INVALID_ESC_CHAR, "InvalidEscapeChar", "22019"},
        {SE_ERR_INVALID_ESC_SQNCE, "InvalidEscapeSequence", "22025"},
        {SE_ERR_HASHAGG_INSUFFICIENT_MEMORY, "HashAggInsufficientMemory", "HY001"},
        {SE_ERR_INTEGER_OVERFLOW, "IntegerOverflow", "22003"},
    };
    for (const Case& c : cases)
    {
        // Row and column differ on purpose of the check: with equal numbers, swapped positions
        // would pass unnoticed.
        const SESqlError error(c.m_type, 4, 3);
        EXPECT_EQ(c.m_key, error.GetMsgKey().GetAsUTF8());
        EXPECT_EQ(c.m_sqlState, ThrownStateOf(error));
        // Built directly because ThrownStateOf hands back just the state, while the positions and
        // component have to be read from the exception itself.
        const SESqlErrorException thrown(error);
        EXPECT_EQ(4, thrown.GetRowNumber());
        EXPECT_EQ(3, thrown.GetColumnNumber());
        EXPECT_EQ(SQL_ENGINE_ERROR, thrown.GetComponentId());
    }
}

// Cancellation is not a table row: the engine's exception with HY008.
TEST(EngineErrors, CancellationAndKeyOnlyErrors)
{
    // The diagnostic key given first determines the state expected here; the message key is
    // separate text.
    const SEVazAziruzException canceled(DIAG_OPER_CANCELED, tolva_wstring("OperationCanceled"));
    EXPECT_STREQ("HY008", SQLState::GetSQLStateText(canceled.GetStateKey()));
    EXPECT_EQ(SQL_ENGINE_ERROR, canceled.GetComponentId());
    EXPECT_EQ(-1, canceled.GetRowNumber());

    // No SESqlErrorType is given, so there is no row to take a state from: the general HY000 is
    // expected, and -1 for both positions.
    const SESqlErrorException keyOnly(tolva_wstring("FeatureNotSupported"), std::vector<tolva_wstring>());
    EXPECT_STREQ("HY000", SQLState::GetSQLStateText(keyOnly.GetStateKey()));
    EXPECT_EQ(-1, keyOnly.GetRowNumber());
    EXPECT_EQ(-1, keyOnly.GetColumnNumber());
}

TEST(EngineErrors, InternalErrorsReportUnderTheirComponents)
{
    // The second argument picks the constructor, and with it the component: the same key reports
    // under SUPPORT_ERROR with a source position, but under SQL_ENGINE_ERROR with a parameter
    // list.
    const SEInvalidArgumentException textArgs(VAZAziruz::TL_EK_INVALID_ARG, SESourcePosition("Unit", 7));
    const SEInvalidArgumentException localArgs(VAZAziruz::TL_EK_INVALID_ARG, std::vector<LocalizableString>());
    const SEInvalidOperationException opr(VAZAziruz::TL_EK_INVALID_OPR, SEOperationPosition("Op", "Unit", 7));
    EXPECT_EQ(SUPPORT_ERROR, textArgs.GetComponentId());
    EXPECT_EQ(SQL_ENGINE_ERROR, localArgs.GetComponentId());
    EXPECT_EQ(SUPPORT_ERROR, opr.GetComponentId());
    EXPECT_STREQ("HY000", SQLState::GetSQLStateText(textArgs.GetStateKey()));
}

} // namespace
