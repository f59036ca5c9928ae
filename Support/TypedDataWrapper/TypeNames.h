// Type names, local type names, create parameters and literal texts that
// the metadata factories and the type utilities hand out. Built once at load.
#pragma once

#include "Support/PlatformAbstraction/tolva_wstring.h"
// The narrow number words POS_INF_STR, NEG_INF_STR and NAN_STR.
#include "Support/SpecialNumberTexts.h"

namespace Tolva {
namespace Support {

// Lists the type name suffixes once and expands them into extern string constants; the source file
// expands the same lists into definitions. Adding a suffix therefore creates both the constant and
// its text. The token after the prefix is also the spelling of the name, so renaming a suffix
// changes the text that is handed out.
#define TOLVA_TN_SUFFIXES(X) \
    X(BIGINT) X(BINARY) X(BIT) X(CHAR) X(DATE) X(DECIMAL) X(DOUBLE) X(FLOAT) X(GUID) X(INTEGER) \
    X(INTERVAL_DAY) X(INTERVAL_DAY_TO_HOUR) X(INTERVAL_DAY_TO_MINUTE) X(INTERVAL_DAY_TO_SECOND) \
    X(INTERVAL_HOUR) X(INTERVAL_HOUR_TO_MINUTE) X(INTERVAL_HOUR_TO_SECOND) X(INTERVAL_MINUTE) \
    X(INTERVAL_MINUTE_TO_SECOND) X(INTERVAL_MONTH) X(INTERVAL_SECOND) X(INTERVAL_YEAR) \
    X(INTERVAL_YEAR_TO_MONTH) X(LONGVARBINARY) X(LONGVARCHAR) X(NUMERIC) X(REAL) X(SMALLINT) X(TIME) \
    X(TIMESTAMP) X(TINYINT) X(TYPE_DATE) X(TYPE_TIME) X(TYPE_TIMESTAMP) X(VARBINARY) X(VARCHAR) X(WCHAR) \
    X(WLONGVARCHAR) X(WVARCHAR)

// Integer types are split by sign here, as in SBIGINT and UBIGINT, where the list above has a
// single BIGINT. The two lists differ in length and order, so their positions must not be paired.
#define TOLVA_LTN_SUFFIXES(X) \
    X(SBIGINT) X(UBIGINT) X(BINARY) X(BIT) X(CHAR) X(DECIMAL) X(DOUBLE) X(FLOAT) X(GUID) X(SINTEGER) \
    X(UINTEGER) X(INTERVAL_DAY) X(INTERVAL_DAY_TO_HOUR) X(INTERVAL_DAY_TO_MINUTE) X(INTERVAL_DAY_TO_SECOND) \
    X(INTERVAL_HOUR) X(INTERVAL_HOUR_TO_MINUTE) X(INTERVAL_HOUR_TO_SECOND) X(INTERVAL_MINUTE) \
    X(INTERVAL_MINUTE_TO_SECOND) X(INTERVAL_MONTH) X(INTERVAL_SECOND) X(INTERVAL_YEAR) \
    X(INTERVAL_YEAR_TO_MONTH) X(LONGVARBINARY) X(LONGVARCHAR) X(NUMERIC) X(REAL) X(SSMALLINT) X(USMALLINT) \
    X(STINYINT) X(UTINYINT) X(DATE) X(TIME) X(TIMESTAMP) X(TYPE_DATE) X(TYPE_TIME) X(TYPE_TIMESTAMP) \
    X(VARBINARY) X(VARCHAR) X(WCHAR) X(WLONGVARCHAR) X(WVARCHAR)

// The extern matters: a namespace-level const is otherwise local to its file, and the definitions
// would not be visible to users of this header.
#define TOLVA_DECLARE_TN(x) extern const tolva_wstring TN_##x;
TOLVA_TN_SUFFIXES(TOLVA_DECLARE_TN)
#undef TOLVA_DECLARE_TN
extern const tolva_wstring TN_UNKNOWN;

#define TOLVA_DECLARE_LTN(x) extern const tolva_wstring LTN_##x;
TOLVA_LTN_SUFFIXES(TOLVA_DECLARE_LTN)
#undef TOLVA_DECLARE_LTN

extern const tolva_wstring CP_LENGTH;
extern const tolva_wstring CP_MAX_LENGTH;
extern const tolva_wstring CP_PREC_SCALE;
extern const tolva_wstring CP_PRECISION;

// These are objects with constructors, so static initializers in other files must not count on
// them being built already.
extern const tolva_wstring BINARY_LITERAL_PREFIX_WSTR;
extern const tolva_wstring SINGLE_QUOTE_WSTR;
extern const tolva_wstring EMPTY_WSTR;
extern const tolva_wstring POS_INF_WSTR;
extern const tolva_wstring NEG_INF_WSTR;
extern const tolva_wstring NAN_WSTR;

} // namespace Support
} // namespace Tolva
