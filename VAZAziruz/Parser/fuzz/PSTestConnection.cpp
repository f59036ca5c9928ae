// A parser connection with the data store interface's defaults (no limits but an identifier length of 255.
#include "VAZAziruz/Parser/fuzz/PSTestConnection.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Holds connection properties as owned attribute values in a map by key, so that a parser reading
// them through GetProperty sees what a test has set. The constructor first writes zero to each key
// of s_limitKeys, then overrides the identifier length and stores an empty keyword string; later
// setter calls replace single entries. The width of a limit is decided in one place,
// IsThirtyTwoBit: six keys are held as 32-bit values, the others as 16-bit ones.
bool IsThirtyTwoBit(PSConnectionProperty in_key)
{
    return (PS_CONN_MAX_BINARY_LITERAL_LEN == in_key) || (PS_CONN_MAX_CHAR_LITERAL_LEN == in_key) ||
           (PS_CONN_MAX_INDEX_SIZE == in_key) || (PS_CONN_MAX_ROW_SIZE == in_key) ||
           (PS_CONN_MAX_STATEMENT_LEN == in_key) || (PS_CONN_RETURN_ESCAPE_CLAUSE == in_key);
}

const PSConnectionProperty s_limitKeys[] = {
    PS_CONN_MAX_BINARY_LITERAL_LEN,  PS_CONN_MAX_CATALOG_NAME_LEN,    PS_CONN_MAX_CHAR_LITERAL_LEN,
    PS_CONN_MAX_COLUMN_NAME_LEN,     PS_CONN_MAX_COLUMNS_IN_GROUP_BY, PS_CONN_MAX_COLUMNS_IN_INDEX,
    PS_CONN_MAX_COLUMNS_IN_ORDER_BY, PS_CONN_MAX_COLUMNS_IN_SELECT,   PS_CONN_MAX_COLUMNS_IN_TABLE,
    PS_CONN_MAX_CURSOR_NAME_LEN,     PS_CONN_MAX_IDENTIFIER_LEN,      PS_CONN_MAX_INDEX_SIZE,
    PS_CONN_MAX_PROCEDURE_NAME_LEN,  PS_CONN_MAX_ROW_SIZE,            PS_CONN_MAX_SCHEMA_NAME_LEN,
    PS_CONN_MAX_STATEMENT_LEN,       PS_CONN_MAX_TABLE_NAME_LEN,      PS_CONN_MAX_TABLES_IN_SELECT,
    PS_CONN_MAX_USER_NAME_LEN,       PS_CONN_RETURN_ESCAPE_CLAUSE};

} // namespace

PSTestConnection::PSTestConnection()
{
    for (PSConnectionProperty key : s_limitKeys)
    {
        SetLimit(key, 0);
    }
    // Has to follow the loop, which sets this key to zero as well.
    SetLimit(PS_CONN_MAX_IDENTIFIER_LEN, 255);
    SetKeywords(tolva_wstring(L""));
}

PSTestConnection::~PSTestConnection()
{
}

// The map keeps ownership: a later SetLimit or SetKeywords on the same key destroys the object
// behind the pointer. A key that was never set gives null.
const AttributeData* PSTestConnection::GetProperty(PSConnectionProperty in_key)
{
    auto found = m_properties.find(in_key);
    return (m_properties.end() == found) ? nullptr : found->second.get();
}

void PSTestConnection::SetLimit(PSConnectionProperty in_key, tolva_uint32 in_value)
{
    // A value for a 16-bit key has to fit its width: the cast would turn 65536 into 0.
    m_properties[in_key].reset(IsThirtyTwoBit(in_key)
                                   ? AttributeData::MakeNewUInt32AttributeData(in_value)
                                   : AttributeData::MakeNewUInt16AttributeData(static_cast<tolva_uint16>(in_value)));
}

void PSTestConnection::SetKeywords(const tolva_wstring& in_keywords)
{
    m_properties[PS_CONN_KEYWORDS].reset(AttributeData::MakeNewWStringAttributeData(in_keywords));
}
