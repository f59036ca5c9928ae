// Finds the ODBC escape clauses of an SQL text, its parameter markers,
// CONVERT( calls and LIKE ... ESCAPE predicates, and rebuilds the text with
// each replaced by what a caller's IReplacer returns. Quoted strings, quoted
// identifiers and comments are left alone.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/ODBCEscapeScanner.h"
#include "Support/PlatformAbstraction/SafeRegex.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"

#include <vector>

namespace Tolva {
namespace Support {

class ODBCEscaper
{
public:
    enum ESC_TYPE : int
    {
        ESC_TYPE_UNKNOWN = 0,
        ESC_TYPE_PARAM = 1,
        ESC_TYPE_FUNC = 2,
        ESC_TYPE_LIKE_ESCAPE = 3,
        ESC_TYPE_DATE = 4,
        ESC_TYPE_ESCAPE = 5,
        ESC_TYPE_GUID = 6,
        ESC_TYPE_INTERVAL = 7,
        ESC_TYPE_TIME = 8,
        ESC_TYPE_TIMESTAMP = 9,
        ESC_TYPE_OUTERJOIN = 10,
        ESC_TYPE_CALL = 11,
        ESC_TYPE_RESULT = 12,
        ESC_TYPE_FN = 13
    };

    class IReplacer
    {
    public:
        virtual ~IReplacer() {}
        // The text that replaces one escape, marker or clause.
        virtual tolva_wstring operator()(ESC_TYPE in_type, std::vector<tolva_wstring>& in_args) = 0;
    };

    ODBCEscaper();
    ~ODBCEscaper();
    ODBCEscaper(const ODBCEscaper&) = delete;
    ODBCEscaper& operator=(const ODBCEscaper&) = delete;

    // The rewritten text. An escape left open at the end of the text throws
    // a syntax error (42000) rather than losing the rest of the statement.
    tolva_wstring Apply(IReplacer& in_replacer, const tolva_wstring& in_query);

    // The first position at or after in_pos, outside strings, quoted
    // identifiers and comments, holding one of in_any's characters or the
    // start of CONVERT( or LIKE; the length when there is none.
    tolva_int32 Scan(const tolva_wstring& in_query, tolva_int32 in_pos, const char* in_any);

    static const char* TypeName(ESC_TYPE in_type);

private:
    class QueryScope;

    tolva_int32 Apply(IReplacer& in_replacer, tolva_int32 in_start, int in_depth, tolva_wstring& io_result);
    tolva_int32 Scan(tolva_int32 in_start, const char* in_subset);
    tolva_wstring SubQuery(tolva_int32 in_start, tolva_int32 in_stop) const;
    void DoReplace(IReplacer& in_replacer, ESC_TYPE in_type, std::vector<tolva_wstring>& io_args,
                   tolva_wstring& io_result);
    tolva_int32 ApplyLike(IReplacer& in_replacer, tolva_int32 in_pos, tolva_wstring& io_result);
    [[noreturn]] void ThrowUnterminated(tolva_int32 in_position) const;

    // Plain runs and escape bodies are scanned by hand, in linear time; the
    // LIKE clause keeps its expression, which cannot run away.
    ODBCEscapeScanner m_scanner;
    AutoPtr<SafeRegex> m_re_likeEscape;
    const tolva_wstring* m_query;
};

} // namespace Support
} // namespace Tolva
