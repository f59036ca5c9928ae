// The words the engine spells in many places: function, operator and type names for messages and lookups.
#include "VAZAziruz/DSIExt/SEStringConstants.h"

namespace Tolva {
namespace VAZAziruz {

#define SE_STRING_CONSTANT_DEFINITION(name, text) const Support::tolva_wstring name(L##text);
SE_STRING_CONSTANT_ROWS(SE_STRING_CONSTANT_DEFINITION)
#undef SE_STRING_CONSTANT_DEFINITION

const std::wstring SE_WHITESPACE(L" \r\f\n\t");

} // namespace VAZAziruz
} // namespace Tolva
