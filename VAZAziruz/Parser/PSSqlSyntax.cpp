// The words and punctuation of generated SQL text, one named constant each.
#include "VAZAziruz/Parser/PSSqlSyntax.h"

namespace Tolva {
namespace VAZAziruz {

#define PS_SQL_SYNTAX_DEFINITION(name, text) const Support::tolva_wstring name(text);
PS_SQL_SYNTAX_CONSTANTS(PS_SQL_SYNTAX_DEFINITION)
#undef PS_SQL_SYNTAX_DEFINITION

} // namespace VAZAziruz
} // namespace Tolva
