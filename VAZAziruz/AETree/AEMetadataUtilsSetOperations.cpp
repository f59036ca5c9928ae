// The set-operation rules of AEMetadataUtils: UNION, EXCEPT and INTERSECT.
#include "VAZAziruz/AETree/AEMetadataUtils.h"

#include "DSI/Client/DSIResultSetColumn.h"
#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "VAZAziruz/AETree/AESqlTypeRules.h"
#include "VAZAziruz/AETree/AESqlTypesLookupTable.h"
#include "VAZAziruz/AETree/Relational/AERelationalExpr.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"
#include "VAZAziruz/DSIExt/SEStringConstants.h"

#include <algorithm>
#include <sqlext.h>

using namespace Tolva::DSI;
using namespace Tolva::Support;

namespace Tolva {
namespace VAZAziruz {

namespace {

// The longest character column of a set operation that keeps a short type.
const tolva_uint32 SET_OPERATION_MAX_SHORT_CHAR = 255;

// Both functions that take a lookup code assert on this before they turn the code into an
// operator, so the size and precision rules they call are asked about a set operation.
bool IsSetLookupCode(AELookupTableCode in_code)
{
    return AE_LTC_UNION == in_code || AE_LTC_EXCEPT == in_code || AE_LTC_INTERSECT == in_code;
}

// Asks the lookup table without raising, so that a caller can throw its own error naming the
// columns or types concerned. The UNION entries decide for EXCEPT and INTERSECT as well.
// Signedness is part of the key, beside the type code.
bool AreSetOperandsCompatible(const SqlTypeMetadata& in_left, const SqlTypeMetadata& in_right)
{
    return AE_INCOMPATIBLE_TYPES != AESqlTypesLookupTable::FindEntry(AE_LTC_UNION, in_left.GetSqlType(),
                                                                     in_left.IsUnsigned(), in_right.GetSqlType(),
                                                                     in_right.IsUnsigned());
}

// The table and column name joined by ".", or the column name alone.
tolva_wstring SetOperandColumnName(IColumn& in_column)
{
    tolva_wstring table;
    tolva_wstring name;
    in_column.GetTableName(table);
    in_column.GetName(name);
    // A column with no table name gives its bare name, so an error message never starts with a
    // stray separator.
    if (table.IsEmpty())
    {
        return name;
    }
    return table + Q_NAME_SEPARATOR + name;
}

// The vector holds bare pointers in output order and deletes nothing, so the columns must stay
// alive for as long as it is used.
std::vector<IColumn*> OutputColumnsOf(const AERelationalExpr& in_relation)
{
    std::vector<IColumn*> columns;
    const tolva_uint16 count = in_relation.GetColumnCount();
    for (tolva_uint16 i = 0; i < count; ++i)
    {
        columns.push_back(in_relation.GetColumn(i));
    }
    return columns;
}

// "(SQL_INTEGER, SQL_DATE)".
tolva_wstring SetOperandTypeList(const std::vector<IColumn*>& in_columns)
{
    SqlDataTypeUtilities& types = *SingletonWrapperT<SqlDataTypeUtilities>::GetInstance();
    tolva_wstring list(L"(");
    for (size_t i = 0; i < in_columns.size(); ++i)
    {
        // The separator goes before each entry but the first, so one column gives no comma and an
        // empty list gives "()".
        if (0 != i)
        {
            list += tolva_wstring(L", ");
        }
        list += types.GetStringForSqlType(in_columns[i]->GetMetadata()->GetSqlType());
    }
    return list + tolva_wstring(L")");
}

} // namespace

// Derives the type by the built-in rules alone, without asking the handler. The table picks the
// type code first, since precision, scale and length are worked out by different rules for each
// kind of type. The type object is created only after the length is known, because a long
// character result changes its code.
AEMetadataUtils::TypeHolder AEMetadataUtils::CoerceTypeMetadataSetOp(const SqlTypeMetadata& in_left,
                                                                     const SqlTypeMetadata& in_right,
                                                                     AELookupTableCode in_setOpLookupCode)
{
    TOLVA_ASSERT_AS(IsSetLookupCode(in_setOpLookupCode),
                    "in_setOpLookupCode == AE_LTC_UNION || in_setOpLookupCode == AE_LTC_EXCEPT || "
                    "in_setOpLookupCode == AE_LTC_INTERSECT");
    tolva_int16 type = AESqlTypesLookupTable::GetEntry(in_setOpLookupCode, &in_left, &in_right);
    // The calculation helpers are keyed by operator, not by lookup code, so the code is translated
    // once here.
    const SEOperatorID op = AESqlTypesLookupTable::LUTCodeToOperatorID(in_setOpLookupCode);
    SqlDataTypeUtilities& types = *SingletonWrapperT<SqlDataTypeUtilities>::GetInstance();
    const tolva_int16 p1 = in_left.GetPrecision();
    const tolva_int16 p2 = in_right.GetPrecision();

    tolva_int16 precision = 0;
    tolva_int16 scale = 0;
    // Decided before a long character result changes the type code. That change only goes from one
    // character type to another, so the flag still holds when it is read again below.
    const bool exact = types.IsExactNumericType(type);
    if (exact)
    {
        precision = CalcPrecision(op, p1, p2, in_left.GetScale(), in_right.GetScale());
        scale = CalcScale(op, p1, p2, in_left.GetScale(), in_right.GetScale());
    }
    else if (types.IsCharacterOrBinaryType(type))
    {
        // Types that are neither exact numeric, character nor binary keep 0 here; intervals and
        // time types get their precision further down.
        precision = std::max(p1, p2);
    }

    // An integer column stays unsigned when both sides are, or a signed
    // result would not hold the upper half of their values.
    const bool isUnsigned = types.IsIntegerType(type) && in_left.IsUnsigned() && in_right.IsUnsigned();
    tolva_unsigned_native length = 0;
    if (SQL_NUMERIC == type)
    {
        TOLVA_ASSERT(in_left.GetPrecision() >= 0);
        length = static_cast<tolva_unsigned_native>(in_left.GetPrecision());
    }
    else if (types.IsIntervalType(type))
    {
        // For an interval this field holds the interval precision, not a character count, so the
        // larger value is taken directly: 2 and 4 give 4. The precision is set here too, because
        // the branches above pass intervals by.
        length = std::max(in_left.GetLengthOrIntervalPrecision(), in_right.GetLengthOrIntervalPrecision());
        precision = std::max(p1, p2);
    }
    else
    {
        // The sign argument is inverted: true means signed. It is false only for an integer result
        // with two unsigned operands. Each operand's length must fit 32 bits, or
        // ColumnSizeOfLength raises an error.
        length = CalcColumnSize(type, !isUnsigned, ColumnSizeOfLength(in_left), ColumnSizeOfLength(in_right), op);
        // A set operation takes the larger character length, so a VARCHAR result over lengths 200
        // and 300 has length 300 and becomes LONGVARCHAR, while 200 and 255 give 255 and stay
        // VARCHAR. Wide types move to the wide long type, so no characters are narrowed. Binary
        // types keep their code at any length.
        if (length > SET_OPERATION_MAX_SHORT_CHAR)
        {
            if (SQL_CHAR == type || SQL_VARCHAR == type)
            {
                type = SQL_LONGVARCHAR;
            }
            else if (SQL_WCHAR == type || SQL_WVARCHAR == type)
            {
                type = SQL_WLONGVARCHAR;
            }
        }
    }

    // From here on the type code is final; creating the object earlier would leave a long
    // character column with its short type.
    TypeHolder result = CreateType(type, isUnsigned);
    if (exact)
    {
        result->SetPrecision(precision);
        result->SetScale(scale);
    }
    else if (types.IsCharacterOrBinaryType(type) || types.IsIntervalType(type))
    {
        result->SetPrecision(precision);
    }
    else if (result->IsTimeType())
    {
        // TIME and TIMESTAMP keep the finer fraction of the two; the type's
        // default would cut TIME(3) values to whole seconds.
        result->SetPrecision(std::max(in_left.IsTimeType() ? p1 : 0, in_right.IsTimeType() ? p2 : 0));
    }
    // The length is set for every kind of type, and the octet length is then worked out from the
    // same value, so the two agree.
    result->SetLengthOrIntervalPrecision(length);
    CalcOctetLength(op, length, &in_left, &in_right, result.Get());
    return result;
}

// A shorthand for the built-in UNION rules; a caller that wants the data store's choice has to ask
// the handler itself.
AEMetadataUtils::TypeHolder AEMetadataUtils::CoerceUnionType(const SqlTypeMetadata& in_left,
                                                             const SqlTypeMetadata& in_right)
{
    return CoerceTypeMetadataSetOp(in_left, in_right, AE_LTC_UNION);
}

// Only passes the question on to the handler. The result may be null, which the caller has to test
// for and answer with the built-in rules.
AEMetadataUtils::TypeHolder AEMetadataUtils::CoerceTypeMetadataSetOpDSII(ICoercionHandler& in_handler,
                                                                         const SqlTypeMetadata& in_left,
                                                                         const SqlTypeMetadata& in_right,
                                                                         tolva_uint32 in_leftSize,
                                                                         tolva_uint32 in_rightSize,
                                                                         SEOperatorID in_setOprID)
{
    // The last return takes whatever is neither UNION nor EXCEPT as INTERSECT, so it relies on
    // this check.
    TOLVA_ASSERT(in_setOprID == SE_OP_UNION || in_setOprID == SE_OP_EXCEPT || in_setOprID == SE_OP_INTERSECT);
    if (SE_OP_UNION == in_setOprID)
    {
        return in_handler.CoerceUnionType(in_left, in_right, in_leftSize, in_rightSize);
    }
    if (SE_OP_EXCEPT == in_setOprID)
    {
        return in_handler.CoerceExceptType(in_left, in_right, in_leftSize, in_rightSize);
    }
    return in_handler.CoerceIntersectType(in_left, in_right, in_leftSize, in_rightSize);
}

// The caller fills io_result by the built-in rules first; the handler then works on that
// description and can change what it wants to differ.
void AEMetadataUtils::CoerceColumnMetadataSetOpDSII(ICoercionHandler& in_handler, const DSIColumnMetadata& in_left,
                                                    const DSIColumnMetadata& in_right, DSIColumnMetadata& io_result,
                                                    SEOperatorID in_setOprID)
{
    TOLVA_ASSERT(in_setOprID == SE_OP_UNION || in_setOprID == SE_OP_EXCEPT || in_setOprID == SE_OP_INTERSECT);
    if (SE_OP_UNION == in_setOprID)
    {
        in_handler.CoerceUnionColumnMetadata(in_left, in_right, io_result);
    }
    else if (SE_OP_EXCEPT == in_setOprID)
    {
        in_handler.CoerceExceptColumnMetadata(in_left, in_right, io_result);
    }
    else
    {
        in_handler.CoerceIntersectColumnMetadata(in_left, in_right, io_result);
    }
}

// Folds the branches from left to right: with three, the first two are combined and that result is
// combined with the third. A single branch comes back as a plain copy of its type and description,
// with no handler call. The outputs are assigned only after the last branch, so an error on the
// way leaves the caller's values untouched.
void AEMetadataUtils::CoerceMetadataForUnion(ICoercionHandler& in_handler,
                                             const std::vector<IColumn*>& in_resultSetColumn, TypeHolder& out_type,
                                             AutoPtr<DSIColumnMetadata>& out_columnMetadata)
{
    TOLVA_ASSERT(in_resultSetColumn.size());
    // Copies are taken because the running type and description are changed below, and the
    // branch's own column must not change with them.
    TypeHolder type(in_resultSetColumn[0]->GetMetadata()->Clone());
    AutoPtr<DSIColumnMetadata> columnMetadata(in_resultSetColumn[0]->GetColumnMetadata().Clone());
    for (size_t i = 1; i < in_resultSetColumn.size(); ++i)
    {
        IColumn& column = *in_resultSetColumn[i];
        const SqlTypeMetadata& columnType = *column.GetMetadata();
        // The running description is both left operand and result of CoerceColumnMetadata below,
        // so its old state would be lost. The handler needs that state as its left operand, hence
        // the copy, taken before the size is changed too.
        const AutoPtr<DSIColumnMetadata> before(columnMetadata->Clone());
        // The running type belongs to no column, so its size is computed from the size kept in the
        // running description; the new branch can report its own.
        TypeHolder next = in_handler.CoerceUnionType(*type, columnType,
                                                     type->GetColumnSize(columnMetadata->m_charOrBinarySize),
                                                     column.GetColumnSize());
        // Null means the handler made no choice. Compatibility is tested before the built-in rules
        // run, because those would raise an error about a pair of operands instead of the one for
        // the whole position.
        if (next.IsNull())
        {
            if (!AreSetOperandsCompatible(*type, columnType))
            {
                // The failing pair is the running type and this branch, but the message lists the
                // original types of all branches, including those not yet reached.
                TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_INCOMP_COLUMN_TYPES),
                                                std::vector<tolva_wstring>{SetOperandTypeList(in_resultSetColumn)}));
            }
            next = CoerceTypeMetadataSetOp(*type, columnType, AE_LTC_UNION);
        }
        type = next;
        // The character or binary size must follow the new type before the next round, which reads
        // it as the left operand's size.
        columnMetadata->m_charOrBinarySize = ColumnSizeOfLength(*type);
        CoerceColumnMetadata(SE_OP_UNION, *columnMetadata, column.GetColumnMetadata(), *columnMetadata);
        // The handler comes last so that its changes stand over the built-in rules; run earlier,
        // they could be overwritten.
        in_handler.CoerceUnionColumnMetadata(*before, column.GetColumnMetadata(), *columnMetadata);
    }
    out_type = type;
    out_columnMetadata = columnMetadata;
}

AutoPtr<DSIResultSetColumns> AEMetadataUtils::GetMetadataColsForSetOperation(ICoercionHandler& in_handler,
                                                                             const std::vector<IColumn*>& in_left,
                                                                             const std::vector<IColumn*>& in_right,
                                                                             AELookupTableCode in_setOpLookupCode,
                                                                             SESqlErrorType in_errorType)
{
    TOLVA_ASSERT_AS(IsSetLookupCode(in_setOpLookupCode),
                    "in_setOpLookupCode == AE_LTC_UNION || in_setOpLookupCode == AE_LTC_EXCEPT || "
                    "in_setOpLookupCode == AE_LTC_INTERSECT");
    const SEOperatorID op = AESqlTypesLookupTable::LUTCodeToOperatorID(in_setOpLookupCode);
    // Checked before the loop, which reads the right operand at every position of the left one.
    // Right columns beyond the left operand's count are not read.
    if (in_right.size() < in_left.size())
    {
        TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_INVALID_NUM_COLUMNS_SET),
                                        std::vector<tolva_wstring>{
                                            AESqlTypesLookupTable::GetStringForLUTCode(in_setOpLookupCode)}));
    }
    AutoPtr<DSIResultSetColumns> columns(new DSIResultSetColumns(true));
    for (size_t i = 0; i < in_left.size(); ++i)
    {
        IColumn& left = *in_left[i];
        IColumn& right = *in_right[i];
        const SqlTypeMetadata& leftType = *left.GetMetadata();
        const SqlTypeMetadata& rightType = *right.GetMetadata();
        // The handler is asked first, and the built-in rules apply only if it returns null. Each
        // position is settled by itself, so one result can mix handler types and built-in types.
        TypeHolder type = CoerceTypeMetadataSetOpDSII(in_handler, leftType, rightType, left.GetColumnSize(),
                                                      right.GetColumnSize(), op);
        if (type.IsNull())
        {
            // Tested here so that the error carries in_errorType and both column names, which
            // CoerceTypeMetadataSetOp does not know.
            if (!AreSetOperandsCompatible(leftType, rightType))
            {
                TOLVA_THROW(SESqlErrorException(
                    SESqlError(in_errorType),
                    std::vector<tolva_wstring>{SetOperandColumnName(left), SetOperandColumnName(right)}));
            }
            type = CoerceTypeMetadataSetOp(leftType, rightType, in_setOpLookupCode);
        }
        // The result starts as a copy of the left column's description, so whatever the steps
        // below leave alone stays as it is on the left.
        AutoPtr<DSIColumnMetadata> columnMetadata(left.GetColumnMetadata().Clone());
        // The copied size is still the left column's. With lengths 10 and 20 under the built-in
        // rules the type has length 20, and the description has to say the same.
        columnMetadata->m_charOrBinarySize = ColumnSizeOfLength(*type);
        // Both steps read the columns' own descriptions and write only to the copy, so the handler
        // still sees the unchanged left operand and no saved state is needed, unlike in the fold
        // over many branches.
        CoerceColumnMetadata(op, left.GetColumnMetadata(), right.GetColumnMetadata(), *columnMetadata);
        CoerceColumnMetadataSetOpDSII(in_handler, left.GetColumnMetadata(), right.GetColumnMetadata(),
                                      *columnMetadata, op);
        columns->AddColumn(AutoPtr<IColumn>(new DSIResultSetColumn(type, columnMetadata)));
    }
    return columns;
}

// The two temporary vectors live until the inner call returns, which is as long as they are
// needed.
AutoPtr<DSIResultSetColumns> AEMetadataUtils::GetMetadataColsForSetOperation(ICoercionHandler& in_handler,
                                                                             AERelationalExpr& in_left,
                                                                             AERelationalExpr& in_right,
                                                                             AELookupTableCode in_setOpLookupCode,
                                                                             SESqlErrorType in_errorType)
{
    return GetMetadataColsForSetOperation(in_handler, OutputColumnsOf(in_left), OutputColumnsOf(in_right),
                                          in_setOpLookupCode, in_errorType);
}

} // namespace VAZAziruz
} // namespace Tolva
