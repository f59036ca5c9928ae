// The result type of an operation on two SQL types, or the refusal of the
// pair: one constant table per operation family (addition, subtraction,
// multiplication, division, comparison coercion, set operations), row by
// the left operand's type, column by the right's. Stateless.
#pragma once

#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "VAZAziruz/AETree/AELookupTableCode.h"
#include "VAZAziruz/DSIExt/SETypes.h"

namespace Tolva {
namespace Support {
class SqlTypeMetadata;
} // namespace Support

namespace VAZAziruz {

class AESqlTypesLookupTable
{
public:
    AESqlTypesLookupTable() {}
    ~AESqlTypesLookupTable() {}

    // When exactly one operand is unsigned, its integer type is widened first
    // (TINYINT to SMALLINT to INTEGER to BIGINT to DECIMAL). An incompatible
    // pair raises "IncompatibleBinaryOperandTypes" (both type names after
    // widening, the operation's text); a type the tables do not hold raises
    // "InvalidSqlDataType"; a code outside the enumeration raises
    // SEInvalidArgumentException. Date, time and timestamp results are the
    // ODBC 3 codes.
    static tolva_int16 GetEntry(AELookupTableCode in_code, tolva_int16 in_leftType, bool in_leftUnsigned,
                                tolva_int16 in_rightType, bool in_rightUnsigned);
    // The type code and sign of each; both must be set.
    static tolva_int16 GetEntry(AELookupTableCode in_code, const Support::SqlTypeMetadata* in_sqlMeta1,
                                const Support::SqlTypeMetadata* in_sqlMeta2);

    // As GetEntry, but an incompatible pair gives AE_INCOMPATIBLE_TYPES
    // (AESqlTypeRules.h) instead of raising.
    static tolva_int16 FindEntry(AELookupTableCode in_code, tolva_int16 in_leftType, bool in_leftUnsigned,
                                 tolva_int16 in_rightType, bool in_rightUnsigned);

    // 0 to 35; the ODBC 2 and 3 codes of date, time and timestamp share a
    // row. Another code raises "InvalidSqlDataType".
    static tolva_int16 GetIndexForType(tolva_int16 in_sqlType);

    // The operation's text for messages, such as "binary plus".
    static Support::tolva_wstring GetStringForLUTCode(AELookupTableCode in_code);

    // The operator of the precision, scale and size rules; AE_LTC_BOOLEAN has none.
    static SEOperatorID LUTCodeToOperatorID(AELookupTableCode in_code);

private:
    static void PromoteOperands(tolva_int16& io_leftType, bool in_leftUnsigned, tolva_int16& io_rightType,
                                bool in_rightUnsigned);
    static tolva_int16 FindPromotedEntry(AELookupTableCode in_code, tolva_int16 in_leftType,
                                         tolva_int16 in_rightType);
};

} // namespace VAZAziruz
} // namespace Tolva
