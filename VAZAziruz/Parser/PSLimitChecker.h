// The size limits and reserved keywords of the connection, held for one
// parse: the lexer and the grammar's actions ask it as they go, and a breach
// raises the engine's error at once. It also decides whether the connection
// supports the statement inside a return escape.
#pragma once

#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "VAZAziruz/Parser/IParserConnection.h"

#include <set>

namespace Tolva {
namespace VAZAziruz {

class PSNonTerminalParseNode;

class PSLimitChecker
{
public:
    // The skip flag leaves only the identifier length checked.
    PSLimitChecker(IParserConnection* in_connection, bool in_parseVendorStrings, bool in_skip);
    // The same limits and keywords with fresh counts.
    PSLimitChecker(const PSLimitChecker& in_other);
    ~PSLimitChecker();
    PSLimitChecker& operator=(const PSLimitChecker&) = delete;

    void InitializeLimits(bool in_skip);
    void TokenizeKeywords();
    void Reset();
    PSLimitChecker& GetParserLimits() { return *this; }
    bool GetParseVendorStrings() const { return m_parseVendorStrings; }

    // Narrow texts are the lexer's UTF-8 and are measured in bytes; wide
    // names in UTF-16 code units.
    void CheckMaxBinaryLiteralLen(const char* in_literal);
    void CheckMaxCharLiteralLen(const char* in_literal);
    void CheckMaxIdentifierLen(const char* in_identifier);
    void CheckMaxUserNameLen(const char* in_name);
    void CheckMaxCursorNameLen(const char* in_name);
    void CheckMaxCatalogNameLen(const Support::tolva_wstring& in_name);
    void CheckMaxSchemaNameLen(const Support::tolva_wstring& in_name);
    void CheckMaxTableNameLen(const Support::tolva_wstring& in_name);
    void CheckMaxColumnNameLen(const Support::tolva_wstring& in_name);
    void CheckMaxProcedureNameLen(const Support::tolva_wstring& in_name);
    void CheckMaxStatementLen(tolva_uint32 in_length);
    void CheckMaxIndexSize(tolva_uint32 in_size);
    void CheckMaxRowSize(tolva_uint32 in_size);
    void CheckMaxColumnsInSelect(tolva_uint16 in_count);
    void CheckMaxColumnsInOrderBy(tolva_uint16 in_count);
    void CheckMaxColumnsInGroupBy(tolva_uint16 in_count);
    void CheckMaxColumnsInTable(tolva_uint16 in_count);
    void CheckMaxColumnsInIndex(tolva_uint16 in_count);
    void CheckMaxTablesInSelect(tolva_uint16 in_count);

    void IncrementSelectListColumnsCount();
    void IncrementOrderByColumnsCount();
    void IncrementGroupByColumnsCount();
    void IncrementTablesInSelectCount();
    void IncrementTableColumnsCount();

    void CheckKeywordViolation(const Support::tolva_wstring& in_word);
    void CheckReturnEscape(PSNonTerminalParseNode& in_node);

    // The limits, in the order of the property table of the source.
    enum Limit : int
    {
        LIMIT_BINARY_LITERAL_LEN,
        LIMIT_CHAR_LITERAL_LEN,
        LIMIT_INDEX_SIZE,
        LIMIT_ROW_SIZE,
        LIMIT_STATEMENT_LEN,
        LIMIT_CATALOG_NAME_LEN,
        LIMIT_COLUMN_NAME_LEN,
        LIMIT_COLUMNS_IN_GROUP_BY,
        LIMIT_COLUMNS_IN_INDEX,
        LIMIT_COLUMNS_IN_ORDER_BY,
        LIMIT_COLUMNS_IN_SELECT,
        LIMIT_COLUMNS_IN_TABLE,
        LIMIT_CURSOR_NAME_LEN,
        LIMIT_IDENTIFIER_LEN,
        LIMIT_PROCEDURE_NAME_LEN,
        LIMIT_SCHEMA_NAME_LEN,
        LIMIT_TABLE_NAME_LEN,
        LIMIT_TABLES_IN_SELECT,
        LIMIT_USER_NAME_LEN,
        LIMIT_COUNT
    };

private:
    enum Counter : int
    {
        COUNT_SELECT_LIST,
        COUNT_ORDER_BY,
        COUNT_GROUP_BY,
        COUNT_TABLE_COLUMNS,
        COUNT_TABLES_IN_SELECT,
        COUNT_COUNT
    };

    // Raises the limit's error when in_measure is above the limit; in_text,
    // when given, is the first parameter.
    void CheckMeasure(Limit in_limit, tolva_uint64 in_measure, const Support::tolva_wstring* in_text);
    void CheckNarrowText(Limit in_limit, const char* in_text);
    void CheckWideText(Limit in_limit, const Support::tolva_wstring& in_text);
    void Increment(Counter in_counter, Limit in_limit);

    IParserConnection* m_connection;
    Support::tolva_wstring m_keywordText;
    std::set<Support::tolva_wstring> m_reservedKeywords;
    tolva_uint32 m_limits[LIMIT_COUNT];
    tolva_uint16 m_counters[COUNT_COUNT];
    bool m_parseVendorStrings;
    bool m_skip;
};

} // namespace VAZAziruz
} // namespace Tolva
