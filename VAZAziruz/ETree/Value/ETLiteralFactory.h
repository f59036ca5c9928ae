// Makes the literal node of a literal's text and SQL type.
#pragma once

#include "Support/PlatformAbstraction/tolva_wstring.h"

namespace Tolva {
namespace Support {
class SqlTypeMetadata;
} // namespace Support

namespace VAZAziruz {

class ETLiteral;

class ETLiteralFactory
{
public:
    // A new node the caller owns; character and binary types by their flags,
    // the fixed-size types by their SQL type code. A type outside those (a
    // BIT, say) has no literal node: SESqlErrorException SE_ERR_INVALID_SQL_TYPE
    // with the type's name. Unreadable text throws the parser's error.
    static ETLiteral* MakeNewLiteral(const Support::tolva_wstring& in_value, Support::SqlTypeMetadata* in_sqlTypeMetadata);

private:
    ETLiteralFactory() = delete;
};

} // namespace VAZAziruz
} // namespace Tolva
