// Source names: the dotted path of a column's value inside a document. A
// component "*" steps into every element of an array, "*N" names element N,
// and a component that begins and ends with "*" is the field named by it
// without its last "*" (how a field whose name begins with "*" is written).
#pragma once

#include "DataStore/DataEngine/MDSourceNameToken.h"

#include <string>

namespace Tolva {
namespace DocODBC {

class MDSourceName
{
public:
    static const char* const ARRAY_INDICATOR;
    static const char* const MULTI_DIM_ARRAY_INDICATOR;
    // The whole document as JSON text.
    static const char* const DOCUMENT_AS_JSON;
    // The field an ANY_MATCH column reads; never present.
    static const char* const ANY_MATCH_FIELD;

    // One token per component, appended in order; the tokens borrow
    // in_name's characters. An empty component throws MDInvalidSourceName
    // (tokens before it stay appended).
    template <typename OutputIterator>
    static void Parse(const std::string& in_name, OutputIterator out_tokens)
    {
        std::string::size_type start = 0;
        while (start < in_name.size())
        {
            std::string::size_type end = in_name.find('.', start);
            if (std::string::npos == end)
            {
                end = in_name.size();
            }
            *out_tokens++ = MakeToken(in_name, start, end);
            start = end + 1;
        }
    }

    // The number of "*" components that follow a ".".
    static unsigned CalculateArrayLevel(const std::string& in_name);
    // The number after the first character of "*N", read with checking.
    static tolva_uint32 GetArrayIndexForKey(const std::string& in_key);
    // Ends with ".*": the column is the array element itself.
    static bool IsArrayValue(const std::string& in_name);
    static bool IsWithinMultidimentinalArray(const std::string& in_name);
    static bool IsArrayCount(const std::string& in_columnType);
    static bool IsContainer(const std::string& in_columnType);
    static bool IsAnyMatch(const std::string& in_columnType);

private:
    // The component [in_start, in_end) of in_name; an empty one throws.
    static MDSourceNameToken MakeToken(const std::string& in_name, std::string::size_type in_start,
                                       std::string::size_type in_end);
};

} // namespace DocODBC
} // namespace Tolva
