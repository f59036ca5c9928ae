// Type names, local type names.
#include "Support/TypedDataWrapper/TypeNames.h"

namespace Tolva {
namespace Support {

// Defines the text constants by expanding the same suffix lists that declare them, so the two
// sides cannot drift apart. BIGINT becomes TN_BIGINT with the text SQL_BIGINT.
#define TOLVA_DEFINE_TN(x) const tolva_wstring TN_##x("SQL_" #x);
TOLVA_TN_SUFFIXES(TOLVA_DEFINE_TN)
#undef TOLVA_DEFINE_TN
const tolva_wstring TN_UNKNOWN("UNKNOWN");

// Local names carry no prefix: SBIGINT becomes LTN_SBIGINT with the text SBIGINT.
#define TOLVA_DEFINE_LTN(x) const tolva_wstring LTN_##x(#x);
TOLVA_LTN_SUFFIXES(TOLVA_DEFINE_LTN)
#undef TOLVA_DEFINE_LTN

const tolva_wstring CP_LENGTH("length");
const tolva_wstring CP_MAX_LENGTH("max length");
const tolva_wstring CP_PREC_SCALE("precision,scale");
const tolva_wstring CP_PRECISION("precision");

const tolva_wstring BINARY_LITERAL_PREFIX_WSTR("0x");
const tolva_wstring SINGLE_QUOTE_WSTR("'");
const tolva_wstring EMPTY_WSTR;
const tolva_wstring POS_INF_WSTR(POS_INF_TEXT);
const tolva_wstring NEG_INF_WSTR(NEG_INF_TEXT);
const tolva_wstring NAN_WSTR(NAN_TEXT);

} // namespace Support
} // namespace Tolva
