// The kind of statement a result came from: its ODBC dynamic-function code and that code's text.
#include "DSI/ExecutedSQLInfo.h"

namespace Tolva {
namespace DSI {

#define TOLVA_DSI_EXECUTED_SQL_DEFINITION(name, code, text) \
    const ExecutedSQLInfo ExecutedSQLInfo::name(code, tolva_wstring(text));
TOLVA_DSI_EXECUTED_SQL_KINDS(TOLVA_DSI_EXECUTED_SQL_DEFINITION)
#undef TOLVA_DSI_EXECUTED_SQL_DEFINITION

} // namespace DSI
} // namespace Tolva
