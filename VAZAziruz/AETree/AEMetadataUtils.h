// The rules that give the result of an operation its whole type: SQL type,
// precision, scale, length and octet length, and the column metadata
// (nullability, searchability, updatability, flags, collation). The data
// store may override a result through its ICoercionHandler. Stateless.
#pragma once

#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Client/DSIResultSetColumns.h"
#include "DSI/IColumn.h"
#include "Support/AutoPtr.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "VAZAziruz/AETree/AELookupTableCode.h"
#include "VAZAziruz/DSIExt/ICoercionHandler.h"
#include "VAZAziruz/DSIExt/SESqlErrorType.h"
#include "VAZAziruz/DSIExt/SETypes.h"

#include <vector>

namespace Tolva {
namespace VAZAziruz {

class AERelationalExpr;
class AEValueExpr;

// The limits of an exact numeric result.
constexpr tolva_int16 AE_MAX_EXACT_PRECISION = 134;
constexpr tolva_int16 AE_MAX_EXACT_SCALE = 37;

class AEMetadataUtils
{
public:
    typedef Support::AutoPtr<Support::SqlTypeMetadata> TypeHolder;

    // Precision and scale of an exact numeric result of add, subtract,
    // multiply, divide or a set operation, limited to 134 and 37; another
    // operator raises SEInvalidArgumentException.
    static tolva_int16 CalcPrecision(SEOperatorID in_operator, tolva_int16 in_leftPrecision,
                                     tolva_int16 in_rightPrecision, tolva_int16 in_leftScale,
                                     tolva_int16 in_rightScale);
    static tolva_int16 CalcScale(SEOperatorID in_operator, tolva_int16 in_leftPrecision, tolva_int16 in_rightPrecision,
                                 tolva_int16 in_leftScale, tolva_int16 in_rightScale);

    // The larger of the two; limited to 134 (the scale to the precision)
    // only for an exact numeric result.
    static tolva_int16 CalcComparePrecision(tolva_int16 in_resultType, tolva_int16 in_leftPrecision,
                                            tolva_int16 in_rightPrecision);
    static tolva_int16 CalcCompareScale(tolva_int16 in_resultType, tolva_int16 in_precision, tolva_int16 in_leftScale,
                                        tolva_int16 in_rightScale);
    // An exact comparison type wide enough for the integer digits of every
    // operand beside the largest scale (a DECIMAL(14,13) average compared
    // with an INTEGER must hold the INTEGER's ten digits): in_precision, or
    // in_integerDigits + in_scale when that is more, capped as a precision.
    static tolva_int16 CalcCompareExactPrecision(tolva_int16 in_precision, tolva_int16 in_scale,
                                                 tolva_int16 in_integerDigits);
    // The digits before the point of an operand: its precision less its scale.
    static tolva_int16 IntegerDigits(const Support::SqlTypeMetadata& in_operand);

    // The length of a result from the operands' column sizes: character
    // results of a concatenation add up (at most 2^32 - 1), set operations
    // take the larger; fixed sizes for the other types. A character or
    // binary result of another operator raises SEInvalidArgumentException.
    // Callers pass signed unless both operands are unsigned.
    static tolva_uint32 CalcColumnSize(tolva_int16 in_resultType, bool in_resultSigned, tolva_uint32 in_leftSize,
                                       tolva_uint32 in_rightSize, SEOperatorID in_operator);

    // Stores the octet length of a result of in_length into io_result.
    static void CalcOctetLength(SEOperatorID in_operator, tolva_unsigned_native in_length,
                                const Support::SqlTypeMetadata* in_left, const Support::SqlTypeMetadata* in_right,
                                Support::SqlTypeMetadata* io_result);

    // The common type of two compared operands. A character-string literal
    // on one side only takes the other side's type. Binary operands raise
    // "CompareBinaryTypesNotSupported", an incompatible pair
    // "IncompatibleBinaryOperandTypes".
    static TypeHolder CoerceComparisonType(const Support::SqlTypeMetadata* in_left,
                                           const Support::SqlTypeMetadata* in_right, bool in_leftIsCharLiteral,
                                           bool in_rightIsCharLiteral);
    // The same over two typed expressions, each a character-string literal
    // when it is a literal of that kind.
    static TypeHolder CoerceComparisonType(const AEValueExpr* in_left, const AEValueExpr* in_right);

    // Flags, nullability, searchability and updatability of a result, then
    // its collation. io_result may be one of the operands.
    static void CoerceColumnMetadata(SEOperatorID in_operator, const DSI::DSIColumnMetadata& in_left,
                                     const DSI::DSIColumnMetadata& in_right, DSI::DSIColumnMetadata& io_result);

    // The collation of a result by the coercibility of the operands'
    // collations. Two different implicit collations, or an implicit one with
    // none, leave a comparison with "IncompatibleCollations" and any other
    // result without a collation of its own (coercibility none, the default
    // collation); two different explicit ones always raise. Both operands
    // must carry a collation (else SEInvalidArgumentException).
    static void CoerceCollationMetadata(SEOperatorID in_operator, const DSI::DSIColumnMetadata& in_left,
                                        const DSI::DSIColumnMetadata& in_right, DSI::DSIColumnMetadata& io_result);

    // The column type of a UNION, EXCEPT or INTERSECT of two columns; an
    // incompatible pair raises "IncompatibleBinaryOperandTypes".
    static TypeHolder CoerceTypeMetadataSetOp(const Support::SqlTypeMetadata& in_left,
                                              const Support::SqlTypeMetadata& in_right,
                                              AELookupTableCode in_setOpLookupCode);
    static TypeHolder CoerceUnionType(const Support::SqlTypeMetadata& in_left,
                                      const Support::SqlTypeMetadata& in_right);

    // The handler's Union, Except or Intersect operation by in_setOprID.
    static TypeHolder CoerceTypeMetadataSetOpDSII(ICoercionHandler& in_handler, const Support::SqlTypeMetadata& in_left,
                                                  const Support::SqlTypeMetadata& in_right, tolva_uint32 in_leftSize,
                                                  tolva_uint32 in_rightSize, SEOperatorID in_setOprID);
    static void CoerceColumnMetadataSetOpDSII(ICoercionHandler& in_handler, const DSI::DSIColumnMetadata& in_left,
                                              const DSI::DSIColumnMetadata& in_right,
                                              DSI::DSIColumnMetadata& io_result, SEOperatorID in_setOprID);

    // The type and column metadata of one position of a UNION over many
    // branches: in_resultSetColumn holds that position of every branch, at
    // least one. A position whose types cannot meet raises
    // "IncompatibleColumnTypes" naming all of them.
    static void CoerceMetadataForUnion(ICoercionHandler& in_handler,
                                       const std::vector<DSI::IColumn*>& in_resultSetColumn,
                                       TypeHolder& out_type,
                                       Support::AutoPtr<DSI::DSIColumnMetadata>& out_columnMetadata);

    // The result columns of a set operation of two operands, position by
    // position of the left one. A pair of incompatible columns raises
    // in_errorType (such as "IncompatibleUnionColumnTypes") with the two
    // columns' names; a right operand with fewer columns raises
    // "InvalidNumberColumnsSet".
    static Support::AutoPtr<DSI::DSIResultSetColumns> GetMetadataColsForSetOperation(
        ICoercionHandler& in_handler, const std::vector<DSI::IColumn*>& in_left,
        const std::vector<DSI::IColumn*>& in_right, AELookupTableCode in_setOpLookupCode,
        SESqlErrorType in_errorType);
    // The same over the output columns of two relational operands.
    static Support::AutoPtr<DSI::DSIResultSetColumns> GetMetadataColsForSetOperation(
        ICoercionHandler& in_handler, AERelationalExpr& in_left, AERelationalExpr& in_right,
        AELookupTableCode in_setOpLookupCode, SESqlErrorType in_errorType);

    // The type of SUM over a BIT or integer operand: the type of adding two
    // such values, BIGINT, or NUMERIC(134, 0) over BIGINT, so that the sum
    // stays exact. Another operand raises SEInvalidArgumentException.
    static TypeHolder CoerceIntegerSumType(const Support::SqlTypeMetadata& in_operand);

    // Whether two derivations of a result agree on everything the result
    // carries: type code, sign, length, precision, scale, interval code,
    // sizes, and the description's size, nullability and collation.
    static bool IsSameTyping(const Support::SqlTypeMetadata& in_type, const DSI::DSIColumnMetadata& in_description,
                             const Support::SqlTypeMetadata& in_otherType,
                             const DSI::DSIColumnMetadata& in_otherDescription);

private:
    static TypeHolder CreateType(tolva_int16 in_sqlType, bool in_isUnsigned);
    // GetColumnSize of the metadata's own length; a length beyond 32 bits
    // raises the number-cast error.
    static tolva_uint32 ColumnSizeOfLength(const Support::SqlTypeMetadata& in_metadata);
};

} // namespace VAZAziruz
} // namespace Tolva
