// Helpers the algebraic tree shares; here the type helpers of the type rules.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/TolvaTypes.h"

namespace Tolva {
namespace Support {
class SqlTypeMetadata;
} // namespace Support

namespace VAZAziruz {

class AEUtils
{
public:
    // Integer, exact, approximate or BIT; the metadata must be set.
    static bool IsTypeNumeric(const Support::SqlTypeMetadata* in_metadata);

    // Whether a result of in_coercedType made from the two operands is
    // unsigned: an integer result only when both operands are; any other
    // type answers true (its sign means nothing).
    static bool IsCoercedTypeUnsigned(tolva_int16 in_coercedType, bool in_leftUnsigned, bool in_rightUnsigned);

    // The type of the two that ranks first: datetimes, then intervals from
    // the widest, long characters, GUID, exact, approximate and integer
    // types, then WVARCHAR, WCHAR and VARCHAR; the left type when neither is
    // ranked (CHAR, the binary types).
    static tolva_int16 ComputeTypeUsingPrecedence(tolva_int16 in_leftType, tolva_int16 in_rightType);

    // An independent copy owned by the caller; the metadata must be set.
    static Support::AutoPtr<Support::SqlTypeMetadata> CloneMetadata(const Support::SqlTypeMetadata* in_metadata);
};

} // namespace VAZAziruz
} // namespace Tolva
