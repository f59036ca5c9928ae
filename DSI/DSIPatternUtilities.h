// Matching text against the LIKE patterns of the catalog functions.
#pragma once

#include "DSI/DSITypes.h"
#include "Support/AutoPtr.h"

namespace Tolva {
namespace DSI {

class IColumn;
class ILikeMatcher;

class DSIPatternUtilities
{
public:
    // The whole text against the pattern: "%" any run, "_" any one
    // character, in_escapeChar (null for none) before "%", "_" or itself
    // makes it literal; trailing spaces of the text are ignored.
    static bool LikeCompare(const char* in_matchStr, const char* in_patternStr, const char* in_escapeChar);
    static bool LikeCompare(const wchar_t* in_matchStr, const wchar_t* in_patternStr, const wchar_t* in_escapeChar);

    // Column-aware matchers are made by the collations; always refused here.
    static AutoPtr<ILikeMatcher> CreateLikeMatcher(const void* in_patternData, tolva_size_t in_patternLength,
                                                   const void* in_escapeData, tolva_size_t in_escapeLength,
                                                   IColumn& in_column);
};

} // namespace DSI
} // namespace Tolva
