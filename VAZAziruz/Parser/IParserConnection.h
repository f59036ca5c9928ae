// What the parser needs of the statement's connection: its size limits and
// reserved keywords, its message source and locale for error texts. The
// property numbers are those of the data store interface's connection
// properties, so a DSI connection answers them one to one.
#pragma once

#include "Support/AttributeData.h"
#include "Support/IMessageSource.h"
#include "Support/SharedPtr.h"

namespace Tolva {
namespace VAZAziruz {

enum PSConnectionProperty : int
{
    PS_CONN_KEYWORDS = 62,
    PS_CONN_MAX_BINARY_LITERAL_LEN = 65,
    PS_CONN_MAX_CATALOG_NAME_LEN = 66,
    PS_CONN_MAX_CHAR_LITERAL_LEN = 67,
    PS_CONN_MAX_COLUMN_NAME_LEN = 68,
    PS_CONN_MAX_COLUMNS_IN_GROUP_BY = 69,
    PS_CONN_MAX_COLUMNS_IN_INDEX = 70,
    PS_CONN_MAX_COLUMNS_IN_ORDER_BY = 71,
    PS_CONN_MAX_COLUMNS_IN_SELECT = 72,
    PS_CONN_MAX_COLUMNS_IN_TABLE = 73,
    PS_CONN_MAX_CURSOR_NAME_LEN = 75,
    PS_CONN_MAX_IDENTIFIER_LEN = 76,
    PS_CONN_MAX_INDEX_SIZE = 77,
    PS_CONN_MAX_PROCEDURE_NAME_LEN = 78,
    PS_CONN_MAX_ROW_SIZE = 79,
    PS_CONN_MAX_SCHEMA_NAME_LEN = 81,
    PS_CONN_MAX_STATEMENT_LEN = 82,
    PS_CONN_MAX_TABLE_NAME_LEN = 83,
    PS_CONN_MAX_TABLES_IN_SELECT = 84,
    PS_CONN_MAX_USER_NAME_LEN = 85,
    PS_CONN_RETURN_ESCAPE_CLAUSE = 174
};

class IParserConnection
{
public:
    virtual ~IParserConnection() {}

    // The connection keeps ownership; 65, 67, 77, 79, 82 and 174 are unsigned
    // 32-bit, 62 a wide string, the others unsigned 16-bit.
    virtual const Support::AttributeData* GetProperty(PSConnectionProperty in_key) = 0;
    // May be null: error keys then stand for their own texts.
    virtual Support::SharedPtr<Support::IMessageSource> GetMessageSource() = 0;
    virtual tolva_string GetLocale() = 0;
};

} // namespace VAZAziruz
} // namespace Tolva
