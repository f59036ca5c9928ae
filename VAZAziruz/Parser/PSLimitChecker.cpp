// The size limits and reserved keywords of the connection.
#include "VAZAziruz/Parser/PSLimitChecker.h"

#include "Support/LocalizableStringVecBuilder.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/TolvaAbort.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/Parser/PSNonTerminalParseNode.h"

#include <cstring>

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Holds a parse to the limits its connection reports. Construction reads them into m_limits, and
// the length, size and count checks all end in CheckMeasure, which takes the limit and its rule
// from the same index; the rows of s_limitRules must therefore follow the order of the Limit enum.
// The Increment methods keep running counts and check after each step, so the error comes with the
// first item too many. Reserved words and return escapes are checked apart from this, against the
// keyword set and a support mask of the connection.
struct LimitRule
{
    PSConnectionProperty m_property;
    bool m_is32Bit;
    SESqlErrorType m_error;
    bool m_skippable; // returns at once under the skip flag
};

// Indexed by PSLimitChecker::Limit.
const LimitRule s_limitRules[PSLimitChecker::LIMIT_COUNT] = {
    {PS_CONN_MAX_BINARY_LITERAL_LEN, true, SE_ERR_MAX_BINARY_LITERAL_LEN_EXCEEDED, false},
    {PS_CONN_MAX_CHAR_LITERAL_LEN, true, SE_ERR_MAX_CHAR_LITERAL_LEN_EXCEEDED, true},
    {PS_CONN_MAX_INDEX_SIZE, true, SE_ERR_MAX_INDEX_SIZE_EXCEEDED, true},
    {PS_CONN_MAX_ROW_SIZE, true, SE_ERR_MAX_ROW_SIZE_EXCEEDED, true},
    {PS_CONN_MAX_STATEMENT_LEN, true, SE_ERR_MAX_STATEMENT_LEN_EXCEEDED, true},
    {PS_CONN_MAX_CATALOG_NAME_LEN, false, SE_ERR_MAX_CATALOG_NAME_LEN_EXCEEDED, true},
    {PS_CONN_MAX_COLUMN_NAME_LEN, false, SE_ERR_MAX_COLUMN_NAME_LEN_EXCEEDED, true},
    {PS_CONN_MAX_COLUMNS_IN_GROUP_BY, false, SE_ERR_MAX_COLUMNS_IN_GROUP_BY_EXCEEDED, true},
    {PS_CONN_MAX_COLUMNS_IN_INDEX, false, SE_ERR_MAX_COLUMNS_IN_INDEX_EXCEEDED, false},
    {PS_CONN_MAX_COLUMNS_IN_ORDER_BY, false, SE_ERR_MAX_COLUMNS_IN_ORDER_BY_EXCEEDED, true},
    {PS_CONN_MAX_COLUMNS_IN_SELECT, false, SE_ERR_MAX_COLUMNS_IN_SELECT_EXCEEDED, true},
    {PS_CONN_MAX_COLUMNS_IN_TABLE, false, SE_ERR_MAX_COLUMNS_IN_TABLE_EXCEEDED, true},
    {PS_CONN_MAX_CURSOR_NAME_LEN, false, SE_ERR_MAX_CURSOR_NAME_LEN_EXCEEDED, true},
    {PS_CONN_MAX_IDENTIFIER_LEN, false, SE_ERR_MAX_IDENTIFIER_LEN_EXCEEDED, false},
    {PS_CONN_MAX_PROCEDURE_NAME_LEN, false, SE_ERR_MAX_PROCEDURE_NAME_LEN_EXCEEDED, true},
    {PS_CONN_MAX_SCHEMA_NAME_LEN, false, SE_ERR_MAX_SCHEMA_NAME_LEN_EXCEEDED, true},
    {PS_CONN_MAX_TABLE_NAME_LEN, false, SE_ERR_MAX_TABLE_NAME_LEN_EXCEEDED, true},
    {PS_CONN_MAX_TABLES_IN_SELECT, false, SE_ERR_MAX_TABLES_IN_SELECT_EXCEEDED, true},
    {PS_CONN_MAX_USER_NAME_LEN, false, SE_ERR_MAX_USER_NAME_LEN_EXCEEDED, true},
};

// The identifier limit a connection without the property advertises.
const tolva_uint32 DEFAULT_MAX_IDENTIFIER_LEN = 255;

// Return-escape support bits.
const tolva_uint32 REC_SINGLE_VALUE_INSERT = 0x1;
// Each constant is a single bit and the mask combines them: 0x41 admits a single-row insert and an
// update. A multi-row insert needs both insert bits, 0x5.
const tolva_uint32 REC_MULTI_VALUE_INSERT = 0x4;
const tolva_uint32 REC_INSERT_SELECT = 0x10;
const tolva_uint32 REC_UPDATE = 0x40;
const tolva_uint32 REC_DELETE = 0x100;

// The default stands in only for a property the connection does not have; a property that is
// present with the value 0 yields 0.
tolva_uint32 ReadLimit(IParserConnection& in_connection, const LimitRule& in_rule, tolva_uint32 in_default)
{
    const AttributeData* value = in_connection.GetProperty(in_rule.m_property);
    if (nullptr == value)
    {
        return in_default;
    }
    // The rule's width has to match the type the property is stored with, since it selects the
    // accessor.
    return in_rule.m_is32Bit ? value->GetUInt32Value() : value->GetUInt16Value();
}

// Return-escape errors carry no message parameters, unlike those of the limits.
[[noreturn]] void ThrowReturnEscapeError(SESqlErrorType in_error)
{
    TOLVA_THROW(SESqlErrorException(SESqlError(in_error)));
}

} // namespace

// The empty initializers set all limits and counters to 0. Under the skip flag this matters,
// because then only the identifier limit is filled in afterwards.
PSLimitChecker::PSLimitChecker(IParserConnection* in_connection, bool in_parseVendorStrings, bool in_skip)
    : m_connection(in_connection), m_limits(), m_counters(), m_parseVendorStrings(in_parseVendorStrings), m_skip(in_skip)
{
    TOLVA_ASSERT(nullptr != in_connection);
    // Has to run before TokenizeKeywords, which splits the keyword text stored here. Under the
    // skip flag the keyword set stays empty, so no word is refused as reserved.
    InitializeLimits(in_skip);
    if (!in_skip)
    {
        TokenizeKeywords();
    }
}

PSLimitChecker::PSLimitChecker(const PSLimitChecker& in_other)
    : m_connection(in_other.m_connection),
      m_keywordText(in_other.m_keywordText),
      m_reservedKeywords(in_other.m_reservedKeywords),
      m_counters(),
      m_parseVendorStrings(in_other.m_parseVendorStrings),
      m_skip(in_other.m_skip)
{
    // An array member cannot be copied by name in the initializer list; its elements are plain
    // integers, so a byte copy is enough.
    std::memcpy(m_limits, in_other.m_limits, sizeof(m_limits));
}

// The connection is borrowed and not released here. It must outlive the checker and its copies,
// since CheckReturnEscape still reads a property from it.
PSLimitChecker::~PSLimitChecker()
{
}

void PSLimitChecker::InitializeLimits(bool in_skip)
{
    if (!in_skip)
    {
        const AttributeData* keywords = m_connection->GetProperty(PS_CONN_KEYWORDS);
        // Both the property and its string value may be null; in either case the keyword text
        // stays empty.
        if ((nullptr != keywords) && (nullptr != keywords->GetWStringValue()))
        {
            m_keywordText = *keywords->GetWStringValue();
        }
        // Limits whose property is absent become 0, which CheckMeasure takes as no limit.
        for (int limit = 0; limit < LIMIT_COUNT; ++limit)
        {
            m_limits[limit] = ReadLimit(*m_connection, s_limitRules[limit], 0);
        }
    }
    // Runs with and without the skip flag and replaces the 0 that the loop may have stored, so a
    // connection without the property gets 255. A property that says 0 is kept, and then every
    // non-empty identifier is too long.
    m_limits[LIMIT_IDENTIFIER_LEN] =
        ReadLimit(*m_connection, s_limitRules[LIMIT_IDENTIFIER_LEN], DEFAULT_MAX_IDENTIFIER_LEN);
}

void PSLimitChecker::TokenizeKeywords()
{
    const tolva_wstring text = m_keywordText;
    if (text.IsEmpty())
    {
        return;
    }
    const tolva_wstring comma(L",");
    // Tokenize moves this on past each keyword, and the loop ends once it is -1.
    tolva_int32 position = 0;
    while (-1 != position)
    {
        tolva_wstring keyword = text.Tokenize(position, comma);
        // Blanks around a comma are not part of the keyword.
        keyword.Trim();
        // An entry of nothing but blanks is empty after trimming and must not become a reserved
        // word.
        if (!keyword.IsEmpty())
        {
            // Stored in upper case with the same locale that CheckKeywordViolation uses, because
            // the set compares exactly. The set also absorbs repeated keywords.
            m_reservedKeywords.insert(keyword.ToUpper(tolva_wstring::LOCALE_DEFAULT));
        }
    }
}

// Clears only the counts; limits and keywords stay. Without it, the counts of one statement would
// add to those of the next.
void PSLimitChecker::Reset()
{
    for (tolva_uint16& counter : m_counters)
    {
        counter = 0;
    }
}

void PSLimitChecker::CheckMeasure(Limit in_limit, tolva_uint64 in_measure, const tolva_wstring* in_text)
{
    const LimitRule& rule = s_limitRules[in_limit];
    // Three rules are not skippable. Under the skip flag the limits for binary literals and index
    // columns stay 0 and drop out at the next test, which leaves the identifier length.
    if (m_skip && rule.m_skippable)
    {
        return;
    }
    const tolva_uint32 limit = m_limits[in_limit];
    // Only the identifier length is checked when its limit is 0.
    if ((0 == limit) && (LIMIT_IDENTIFIER_LEN != in_limit))
    {
        return;
    }
    // The limit itself is allowed: with a limit of 30, a measure of 30 passes and 31 raises the
    // error.
    if (in_measure <= limit)
    {
        return;
    }
    LocalizableStringVecBuilder parameters(2);
    if (nullptr != in_text)
    {
        parameters.AddParameter(*in_text);
    }
    // The cast loses nothing, because limits not marked 32-bit were read as 16-bit values or are
    // the default of 255.
    parameters.AddParameter(rule.m_is32Bit ? NumberConverter::ConvertUInt32ToWString(limit)
                                           : NumberConverter::ConvertUInt16ToWString(static_cast<tolva_uint16>(limit)));
    TOLVA_THROW(SESqlErrorException(SESqlError(rule.m_error), parameters.GetParameters()));
}

// Repeats the early exits of CheckMeasure so that the wide copy of the text, needed only for the
// error message, is made only when the error is certain.
void PSLimitChecker::CheckNarrowText(Limit in_limit, const char* in_text)
{
    const LimitRule& rule = s_limitRules[in_limit];
    if ((m_skip && rule.m_skippable) || (nullptr == in_text))
    {
        return;
    }
    // Counts bytes, not characters: 200 letters of two bytes each measure 400 and break a limit of
    // 255.
    const size_t length = std::strlen(in_text);
    if ((length <= m_limits[in_limit]) || ((0 == m_limits[in_limit]) && (LIMIT_IDENTIFIER_LEN != in_limit)))
    {
        return;
    }
    // The lexer's texts are UTF-8, whatever the application's encoding.
    const tolva_wstring text = tolva_wstring::CreateFromUTF8(in_text, static_cast<tolva_int32>(length));
    // Passes the byte length rather than the length of the wide text, which could be within the
    // limit and let the breach through.
    CheckMeasure(in_limit, length, &text);
}

// Measures the wide text directly, so the same 200 letters count as 200 here when each is one
// UTF-16 unit.
void PSLimitChecker::CheckWideText(Limit in_limit, const tolva_wstring& in_text)
{
    CheckMeasure(in_limit, static_cast<tolva_uint64>(in_text.GetLength()), &in_text);
}

void PSLimitChecker::CheckMaxBinaryLiteralLen(const char* in_literal)
{
    CheckNarrowText(LIMIT_BINARY_LITERAL_LEN, in_literal);
}

void PSLimitChecker::CheckMaxCharLiteralLen(const char* in_literal)
{
    CheckNarrowText(LIMIT_CHAR_LITERAL_LEN, in_literal);
}

void PSLimitChecker::CheckMaxIdentifierLen(const char* in_identifier)
{
    CheckNarrowText(LIMIT_IDENTIFIER_LEN, in_identifier);
}

void PSLimitChecker::CheckMaxUserNameLen(const char* in_name)
{
    CheckNarrowText(LIMIT_USER_NAME_LEN, in_name);
}

void PSLimitChecker::CheckMaxCursorNameLen(const char* in_name)
{
    CheckNarrowText(LIMIT_CURSOR_NAME_LEN, in_name);
}

void PSLimitChecker::CheckMaxCatalogNameLen(const tolva_wstring& in_name)
{
    CheckWideText(LIMIT_CATALOG_NAME_LEN, in_name);
}

void PSLimitChecker::CheckMaxSchemaNameLen(const tolva_wstring& in_name)
{
    CheckWideText(LIMIT_SCHEMA_NAME_LEN, in_name);
}

void PSLimitChecker::CheckMaxTableNameLen(const tolva_wstring& in_name)
{
    CheckWideText(LIMIT_TABLE_NAME_LEN, in_name);
}

void PSLimitChecker::CheckMaxColumnNameLen(const tolva_wstring& in_name)
{
    CheckWideText(LIMIT_COLUMN_NAME_LEN, in_name);
}

void PSLimitChecker::CheckMaxProcedureNameLen(const tolva_wstring& in_name)
{
    CheckWideText(LIMIT_PROCEDURE_NAME_LEN, in_name);
}

void PSLimitChecker::CheckMaxStatementLen(tolva_uint32 in_length)
{
    CheckMeasure(LIMIT_STATEMENT_LEN, in_length, nullptr);
}

void PSLimitChecker::CheckMaxIndexSize(tolva_uint32 in_size)
{
    CheckMeasure(LIMIT_INDEX_SIZE, in_size, nullptr);
}

void PSLimitChecker::CheckMaxRowSize(tolva_uint32 in_size)
{
    CheckMeasure(LIMIT_ROW_SIZE, in_size, nullptr);
}

// Checks a total the caller already has and leaves the running count alone;
// IncrementSelectListColumnsCount tests the same limit one column at a time.
void PSLimitChecker::CheckMaxColumnsInSelect(tolva_uint16 in_count)
{
    CheckMeasure(LIMIT_COLUMNS_IN_SELECT, in_count, nullptr);
}

void PSLimitChecker::CheckMaxColumnsInOrderBy(tolva_uint16 in_count)
{
    CheckMeasure(LIMIT_COLUMNS_IN_ORDER_BY, in_count, nullptr);
}

void PSLimitChecker::CheckMaxColumnsInGroupBy(tolva_uint16 in_count)
{
    CheckMeasure(LIMIT_COLUMNS_IN_GROUP_BY, in_count, nullptr);
}

void PSLimitChecker::CheckMaxColumnsInTable(tolva_uint16 in_count)
{
    CheckMeasure(LIMIT_COLUMNS_IN_TABLE, in_count, nullptr);
}

void PSLimitChecker::CheckMaxColumnsInIndex(tolva_uint16 in_count)
{
    CheckMeasure(LIMIT_COLUMNS_IN_INDEX, in_count, nullptr);
}

void PSLimitChecker::CheckMaxTablesInSelect(tolva_uint16 in_count)
{
    CheckMeasure(LIMIT_TABLES_IN_SELECT, in_count, nullptr);
}

// Counts first and checks afterwards, so with a limit of 3 the fourth call raises the error. The
// count goes on until Reset.
void PSLimitChecker::Increment(Counter in_counter, Limit in_limit)
{
    ++m_counters[in_counter];
    CheckMeasure(in_limit, m_counters[in_counter], nullptr);
}

void PSLimitChecker::IncrementSelectListColumnsCount()
{
    Increment(COUNT_SELECT_LIST, LIMIT_COLUMNS_IN_SELECT);
}

void PSLimitChecker::IncrementOrderByColumnsCount()
{
    Increment(COUNT_ORDER_BY, LIMIT_COLUMNS_IN_ORDER_BY);
}

void PSLimitChecker::IncrementGroupByColumnsCount()
{
    Increment(COUNT_GROUP_BY, LIMIT_COLUMNS_IN_GROUP_BY);
}

void PSLimitChecker::IncrementTablesInSelectCount()
{
    Increment(COUNT_TABLES_IN_SELECT, LIMIT_TABLES_IN_SELECT);
}

void PSLimitChecker::IncrementTableColumnsCount()
{
    Increment(COUNT_TABLE_COLUMNS, LIMIT_COLUMNS_IN_TABLE);
}

void PSLimitChecker::CheckKeywordViolation(const tolva_wstring& in_word)
{
    if (m_reservedKeywords.empty())
    {
        return;
    }
    // ToUpper changes the string in place, so it works on a copy and the error can show the word
    // as it was written.
    tolva_wstring upper = in_word;
    upper.ToUpper(tolva_wstring::LOCALE_DEFAULT);
    if (m_reservedKeywords.end() != m_reservedKeywords.find(upper))
    {
        LocalizableStringVecBuilder parameters(1);
        parameters.AddParameter(in_word);
        TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_RESERVED_KEYWORD_USED), parameters.GetParameters()));
    }
}

// Finds the kind of statement inside the escape and requires the matching bits of the connection's
// mask. The skip flag has no influence here.
void PSLimitChecker::CheckReturnEscape(PSNonTerminalParseNode& in_node)
{
    TOLVA_ASSERT(PS_NT_RETURN_ESCAPE == in_node.GetNonTerminalType());
    TOLVA_ASSERT(2 == in_node.GetChildCount());
    const AttributeData* maskValue = m_connection->GetProperty(PS_CONN_RETURN_ESCAPE_CLAUSE);
    // A connection without the property supports no return escape at all, since a mask of 0 fails
    // each test below.
    const tolva_uint32 mask = (nullptr == maskValue) ? 0 : maskValue->GetUInt32Value();
    PSParseNode* statement = in_node.GetChild(1);
    switch (statement->GetNonTerminalType())
    {
        case PS_NT_INSERT_STATEMENT:
        {
            PSParseNode* insertList = statement->GetChild(1);
            // A default flag in place of the insert list is held to the same bit as an insert of
            // one row.
            if (PS_DT_FLAG == insertList->GetDataType())
            {
                TOLVA_ASSERT(PS_FLAG_DEFAULT == insertList->GetFlagValue());
                if (0 == (mask & REC_SINGLE_VALUE_INSERT))
                {
                    ThrowReturnEscapeError(SE_ERR_REC_SINGLE_VALUE_INSERT_NOT_SUPPORTED);
                }
                return;
            }
            TOLVA_ASSERT(2 == insertList->GetChildCount());
            PSParseNode* source = insertList->GetChild(1);
            // The data type is tested first, so a source that is not a parent node goes on to the
            // insert-select test.
            if ((PS_DT_PARENT == source->GetDataType()) &&
                (PS_NT_TABLE_VALUE_LIST == source->GetNonTerminalType()))
            {
                TOLVA_ASSERT(0 < source->GetChildCount());
                // One row needs only 0x1. Two or more rows need 0x1 and 0x4 together, so a mask of
                // 0x4 alone is refused.
                if (1 == source->GetChildCount())
                {
                    if (0 == (mask & REC_SINGLE_VALUE_INSERT))
                    {
                        ThrowReturnEscapeError(SE_ERR_REC_SINGLE_VALUE_INSERT_NOT_SUPPORTED);
                    }
                }
                else if ((REC_SINGLE_VALUE_INSERT | REC_MULTI_VALUE_INSERT) !=
                         (mask & (REC_SINGLE_VALUE_INSERT | REC_MULTI_VALUE_INSERT)))
                {
                    ThrowReturnEscapeError(SE_ERR_REC_MULTI_VALUE_INSERT_NOT_SUPPORTED);
                }
                return;
            }
            // Any source other than a value list counts as an insert from a query.
            if (0 == (mask & REC_INSERT_SELECT))
            {
                ThrowReturnEscapeError(SE_ERR_REC_INSERT_SELECT_NOT_SUPPORTED);
            }
            return;
        }
        case PS_NT_UPDATE_STATEMENT_SEARCHED:
            if (0 == (mask & REC_UPDATE))
            {
                ThrowReturnEscapeError(SE_ERR_REC_UPDATE_NOT_SUPPORTED);
            }
            return;
        case PS_NT_DELETE_STATEMENT_SEARCHED:
            if (0 == (mask & REC_DELETE))
            {
                ThrowReturnEscapeError(SE_ERR_REC_DELETE_NOT_SUPPORTED);
            }
            return;
        // Only inserts and searched updates and deletes may stand inside a return escape; any
        // other node means the tree is malformed.
        default:
            SETHROW_INVALID_PT("PSLimitChecker");
    }
}
