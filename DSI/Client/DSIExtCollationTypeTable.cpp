// The ICU collation keyword of each collation type.
#include "DSI/Client/DSIExtCollationTypeTable.h"

#include "Support/TolvaAbort.h"

namespace Tolva {
namespace DSI {

// Maps each collation type to its keyword by position: GetValue indexes with the enum value and
// never reads m_type, so each row must stand at the index equal to its type's value. A row left
// out at the end would give an empty string.
const DSIExtCollationTypeTable::Row DSIExtCollationTypeTable::s_lookupTable[CT_MAX + 1] = {
    {CT_STANDARD, "standard"},   {CT_BIG5HAN, "big5han"},   {CT_DICTIONARY, "dictionary"},
    {CT_DIRECT, "direct"},       {CT_GB2312HAN, "gb2312han"}, {CT_PHONEBOOK, "phonebook"},
    {CT_PHONETIC, "phonetic"},   {CT_PINYIN, "pinyin"},     {CT_REFORMED, "reformed"},
    {CT_SEARCH, "search"},       {CT_STROKE, "stroke"},     {CT_TRADITIONAL, "traditional"},
    {CT_UNIHAN, "unihan"},       {CT_COMPAT, "compat"},     {CT_EOR, "eor"},
    {CT_SEARCHJL, "searchjl"},   {CT_ZHUYIN, "zhuyin"},
};

const std::string& DSIExtCollationTypeTable::GetValue(DSICollationType in_type)
{
    TOLVA_ASSERT((CT_MIN <= in_type) && (in_type <= CT_MAX));
    // The reference is to static storage, so callers need not copy it.
    return s_lookupTable[in_type].m_value;
}

} // namespace DSI
} // namespace Tolva
