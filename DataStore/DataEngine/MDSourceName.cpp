// Source names: the dotted path of a column's value inside a document.
#include "DataStore/DataEngine/MDSourceName.h"

#include "DataStore/Core/MDErrors.h"
#include "DataStore/Metadata/MDMetadataEnums.h"
#include "DataStore/Sampling/MDResultSetMetadata.h"
#include "Support/PlatformAbstraction/NumberConverter.h"

#include <cstring>

namespace Tolva {
namespace DocODBC {

const char* const MDSourceName::ARRAY_INDICATOR = ".*";
const char* const MDSourceName::MULTI_DIM_ARRAY_INDICATOR = ".*.*";
const char* const MDSourceName::DOCUMENT_AS_JSON = MD_JSON_COLUMN_SOURCE;
const char* const MDSourceName::ANY_MATCH_FIELD = "__avoid_conflict_AnyMatch";

// The first and last characters decide the kind: "name" is a field, "*" means all elements, "*id*"
// is the field "*id" and "*12" is position 12. The order of the tests matters: "*" also ends with
// "*", so its length is checked before the escaped form.
MDSourceNameToken MDSourceName::MakeToken(const std::string& in_name, std::string::size_type in_start,
                                          std::string::size_type in_end)
{
    const std::size_t length = in_end - in_start;
    if (0 == length)
    {
        ThrowKey("MDInvalidSourceName", {Support::tolva_wstring::CreateFromUTF8(in_name)});
    }
    MDSourceNameToken token;
    token.text = in_name.data() + in_start;
    token.length = length;
    if ('*' != token.text[0])
    {
        token.type = MDSourceNameToken::TOKEN_FIELD;
    }
    else if (1 == length)
    {
        token.type = MDSourceNameToken::TOKEN_ALL_ELEMENTS;
    }
    else if ('*' == token.text[length - 1])
    {
        token.type = MDSourceNameToken::TOKEN_FIELD;
        token.length = length - 1;
    }
    else
    {
        token.type = MDSourceNameToken::TOKEN_INDEX;
        token.text += 1;
        token.length = length - 1;
        // Text and length already leave out the "*", so only what follows it is converted.
        token.index = Support::NumberConverter::ConvertStringToUInt32(token.text, token.length, true);
    }
    return token;
}

unsigned MDSourceName::CalculateArrayLevel(const std::string& in_name)
{
    unsigned level = 0;
    std::string::size_type found = in_name.find(ARRAY_INDICATOR);
    while (std::string::npos != found)
    {
        // ".*" counts only where the component ends with it: "a.*.b.*" has two levels, while
        // "a.*3.b" and "a.*x*" have none.
        const std::string::size_type after = found + 2;
        if ((after == in_name.size()) || ('.' == in_name[after]))
        {
            ++level;
        }
        found = in_name.find(ARRAY_INDICATOR, found + 1);
    }
    return level;
}

// The first character is dropped without a look at it, so the key must already be known to have
// the form "*N"; MDRowContext tests for that before it calls. An empty key is passed on as zero
// digits.
tolva_uint32 MDSourceName::GetArrayIndexForKey(const std::string& in_key)
{
    const char* digits = in_key.empty() ? in_key.data() : in_key.data() + 1;
    const std::size_t length = in_key.empty() ? 0 : in_key.size() - 1;
    return Support::NumberConverter::ConvertStringToUInt32(digits, length, true);
}

bool MDSourceName::IsArrayValue(const std::string& in_name)
{
    // The size test comes first because size() - 2 would wrap round for a shorter name. "a.*"
    // passes, "a.*3" does not.
    return (in_name.size() >= 2) && (0 == in_name.compare(in_name.size() - 2, 2, ARRAY_INDICATOR));
}

bool MDSourceName::IsWithinMultidimentinalArray(const std::string& in_name)
{
    // True for "a.*.*.b", where the elements of an array are arrays themselves, but not for
    // "a.*.b.*", where a field lies between.
    return (in_name.size() >= 4) && (std::string::npos != in_name.find(MULTI_DIM_ARRAY_INDICATOR));
}

bool MDSourceName::IsArrayCount(const std::string& in_columnType)
{
    return in_columnType == ColumnType::ToString(ColumnType::ARRAY_COUNT);
}

bool MDSourceName::IsContainer(const std::string& in_columnType)
{
    return in_columnType == ColumnType::ToString(ColumnType::CONTAINER);
}

bool MDSourceName::IsAnyMatch(const std::string& in_columnType)
{
    return in_columnType == ColumnType::ToString(ColumnType::ANY_MATCH);
}

} // namespace DocODBC
} // namespace Tolva
