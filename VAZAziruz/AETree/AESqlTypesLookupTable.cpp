// The result type of an operation on two SQL types, or the refusal of the pair.
#include "VAZAziruz/AETree/AESqlTypesLookupTable.h"

#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "VAZAziruz/AETree/AESqlTypeRules.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"
#include "VAZAziruz/DSIExt/SEStringConstants.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

using namespace Tolva::Support;

namespace Tolva {
namespace VAZAziruz {

namespace {

// Answers which SQL type an operation on two operand types yields, by lookups in square tables
// that the compiler fills from AESqlTypeRules. A query first widens an integer operand when just
// one side is unsigned, then maps both type codes to a row and a column through s_typeIndexMap,
// picks the table of the operation and reads one cell. GetEntry and FindEntry share this path and
// differ only in what they do with an incompatible pair. The tables are constants and the methods
// keep no state between calls, so no order of calls is needed.
const char* const LOOKUP_TABLE_UNIT = "AETree/AESqlTypesLookupTable";

struct AETypeTable
{
    // Row by row: BuildTypeTable writes and FindPromotedEntry reads with the same formula, so the
    // two must change together. With 36 types, row 2 and column 5 give cell 2 * 36 + 5 = 77.
    tolva_int16 m_cells[AE_IX_COUNT * AE_IX_COUNT];
};

// Every cell from the rules, when the library is compiled.
constexpr AETypeTable BuildTypeTable(AETypeTableKind in_kind)
{
    // The braces are needed: before C++20 a constexpr function may not hold an uninitialised
    // variable.
    AETypeTable table{};
    for (int left = 0; left < AE_IX_COUNT; ++left)
    {
        for (int right = 0; right < AE_IX_COUNT; ++right)
        {
            table.m_cells[left * AE_IX_COUNT + right] = AESqlTypeRules::Cell(in_kind, left, right);
        }
    }
    return table;
}

constexpr AETypeTable s_binaryPlusTableHybrid = BuildTypeTable(AE_TABLE_PLUS);
constexpr AETypeTable s_binaryMinusTableHybrid = BuildTypeTable(AE_TABLE_MINUS);
constexpr AETypeTable s_divisionTable = BuildTypeTable(AE_TABLE_DIVIDE);
constexpr AETypeTable s_multiplicationTableHybrid = BuildTypeTable(AE_TABLE_MULTIPLY);
constexpr AETypeTable s_booleanExprCoercionTableVEL = BuildTypeTable(AE_TABLE_BOOLEAN);
constexpr AETypeTable s_setOprTable = BuildTypeTable(AE_TABLE_SET_OPERATION);

// The row of each type code from SQL_GUID (-11) to the last interval code;
// the ODBC 2 date, time and timestamp codes share the rows of the ODBC 3 ones.
constexpr int FIRST_INDEXED_TYPE = SQL_GUID;
constexpr int LAST_INDEXED_TYPE = SQL_INTERVAL_MINUTE_TO_SECOND;

struct AETypeIndexMap
{
    // One slot per code in the range, gaps included. Subtracting SQL_GUID (-11) moves the first
    // code to slot 0, so SQL_INTEGER (4) is in slot 15.
    tolva_int8 m_rows[LAST_INDEXED_TYPE - FIRST_INDEXED_TYPE + 1];
};

constexpr AETypeIndexMap BuildTypeIndexMap()
{
    AETypeIndexMap map{};
    for (tolva_int8& row : map.m_rows)
    {
        // Codes in the range that have no row keep this mark, and GetIndexForType refuses them. A
        // plain zero would pass for the type of row 0.
        row = AE_IX_NONE;
    }
    for (int index = 0; index < AE_IX_COUNT; ++index)
    {
        // A type code outside the range would be an index out of bounds, which stops the build
        // because the map is evaluated as a constant.
        map.m_rows[AESqlTypeRules::TypeAt(index) - FIRST_INDEXED_TYPE] = static_cast<tolva_int8>(index);
    }
    // TypeAt gives one code per row, so the second code of these three rows is entered by hand:
    // SQL_DATE (9) goes to slot 20 and leads to the date row.
    map.m_rows[SQL_DATE - FIRST_INDEXED_TYPE] = AE_IX_DATE;
    map.m_rows[SQL_TIME - FIRST_INDEXED_TYPE] = AE_IX_TIME;
    map.m_rows[SQL_TIMESTAMP - FIRST_INDEXED_TYPE] = AE_IX_TIMESTAMP;
    return map;
}

constexpr AETypeIndexMap s_typeIndexMap = BuildTypeIndexMap();

// Null for a code outside the enumeration.
const AETypeTable* LookupTableFor(AELookupTableCode in_code)
{
    switch (in_code)
    {
    case AE_LTC_ADD: return &s_binaryPlusTableHybrid;
    case AE_LTC_SUBTRACT: return &s_binaryMinusTableHybrid;
    case AE_LTC_DIVIDE: return &s_divisionTable;
    case AE_LTC_MULTIPLY: return &s_multiplicationTableHybrid;
    case AE_LTC_BOOLEAN: return &s_booleanExprCoercionTableVEL;
    // The three set operations have the same result types; their codes stay apart only for the
    // message text and the operator id.
    case AE_LTC_UNION:
    case AE_LTC_EXCEPT:
    case AE_LTC_INTERSECT: return &s_setOprTable;
    }
    return nullptr;
}

tolva_wstring LookupTypeName(tolva_int16 in_sqlType)
{
    return SingletonWrapperT<SqlDataTypeUtilities>::GetInstance()->GetStringForSqlType(in_sqlType);
}

} // namespace

// The types are by-value copies, so widening them leaves the caller's variables alone, and a
// refusal names the types that were really looked up.
tolva_int16 AESqlTypesLookupTable::GetEntry(AELookupTableCode in_code, tolva_int16 in_leftType, bool in_leftUnsigned,
                                            tolva_int16 in_rightType, bool in_rightUnsigned)
{
    PromoteOperands(in_leftType, in_leftUnsigned, in_rightType, in_rightUnsigned);
    const tolva_int16 entry = FindPromotedEntry(in_code, in_leftType, in_rightType);
    if (AE_INCOMPATIBLE_TYPES == entry)
    {
        TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_INCOMP_BINARY_OPERAND_TYPES),
                                        std::vector<tolva_wstring>{LookupTypeName(in_leftType),
                                                                   LookupTypeName(in_rightType),
                                                                   GetStringForLUTCode(in_code)}));
    }
    return entry;
}

tolva_int16 AESqlTypesLookupTable::GetEntry(AELookupTableCode in_code, const SqlTypeMetadata* in_sqlMeta1,
                                            const SqlTypeMetadata* in_sqlMeta2)
{
    TOLVA_ASSERT(in_sqlMeta1);
    TOLVA_ASSERT(in_sqlMeta2);
    return GetEntry(in_code, in_sqlMeta1->GetSqlType(), in_sqlMeta1->IsUnsigned(), in_sqlMeta2->GetSqlType(),
                    in_sqlMeta2->IsUnsigned());
}

// Only the incompatible pair comes back as a value. An unknown type or operation code still
// throws, as in GetEntry.
tolva_int16 AESqlTypesLookupTable::FindEntry(AELookupTableCode in_code, tolva_int16 in_leftType, bool in_leftUnsigned,
                                             tolva_int16 in_rightType, bool in_rightUnsigned)
{
    PromoteOperands(in_leftType, in_leftUnsigned, in_rightType, in_rightUnsigned);
    return FindPromotedEntry(in_code, in_leftType, in_rightType);
}

// Expects operands that PromoteOperands has already seen. Both types are mapped before the
// operation code is checked, so an unknown type is reported ahead of a bad code. GetIndexForType
// throws rather than return AE_IX_NONE, which keeps the cell index inside the table.
tolva_int16 AESqlTypesLookupTable::FindPromotedEntry(AELookupTableCode in_code, tolva_int16 in_leftType,
                                                     tolva_int16 in_rightType)
{
    const tolva_int16 row = GetIndexForType(in_leftType);
    const tolva_int16 column = GetIndexForType(in_rightType);
    const AETypeTable* table = LookupTableFor(in_code);
    if (nullptr == table)
    {
        SETHROW_INVALID_ARG(LOOKUP_TABLE_UNIT);
    }
    return table->m_cells[row * AE_IX_COUNT + column];
}

tolva_int16 AESqlTypesLookupTable::GetIndexForType(tolva_int16 in_sqlType)
{
    // The range is tested before the subtraction serves as a subscript: code -12 would give slot
    // -1.
    if (FIRST_INDEXED_TYPE <= in_sqlType && in_sqlType <= LAST_INDEXED_TYPE)
    {
        const tolva_int8 row = s_typeIndexMap.m_rows[in_sqlType - FIRST_INDEXED_TYPE];
        if (AE_IX_NONE != row)
        {
            return row;
        }
    }
    std::vector<tolva_wstring> params = SESourcePosition(LOOKUP_TABLE_UNIT, __LINE__);
    // The type name goes in front of the source position, so it is the first parameter of the
    // message.
    params.insert(params.begin(), LookupTypeName(in_sqlType));
    TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_INVALID_SQL_TYPE), params));
}

tolva_wstring AESqlTypesLookupTable::GetStringForLUTCode(AELookupTableCode in_code)
{
    switch (in_code)
    {
    case AE_LTC_ADD: return SE_ADD_STR;
    case AE_LTC_SUBTRACT: return SE_SUBTRACT_STR;
    case AE_LTC_DIVIDE: return SE_DIVIDE_STR;
    case AE_LTC_MULTIPLY: return SE_MULTIPLY_STR;
    case AE_LTC_BOOLEAN: return SE_BOOLEAN_STR;
    case AE_LTC_UNION: return SE_UNION_STR;
    case AE_LTC_EXCEPT: return SE_EXCEPT_STR;
    case AE_LTC_INTERSECT: return SE_INTERSECT_STR;
    }
    SETHROW_INVALID_ARG(LOOKUP_TABLE_UNIT);
}

SEOperatorID AESqlTypesLookupTable::LUTCodeToOperatorID(AELookupTableCode in_code)
{
    switch (in_code)
    {
    case AE_LTC_ADD: return SE_OP_ADD;
    case AE_LTC_SUBTRACT: return SE_OP_SUBTRACT;
    case AE_LTC_DIVIDE: return SE_OP_DIVIDE;
    case AE_LTC_MULTIPLY: return SE_OP_MULTIPLY;
    case AE_LTC_UNION: return SE_OP_UNION;
    case AE_LTC_EXCEPT: return SE_OP_EXCEPT;
    case AE_LTC_INTERSECT: return SE_OP_INTERSECT;
    // Listed on purpose: it leaves the switch and throws like a code outside the enumeration.
    case AE_LTC_BOOLEAN: break;
    }
    SETHROW_INVALID_ARG(LOOKUP_TABLE_UNIT);
}

// Changes at most one of the two types, in place. Only the sign flags decide whether to widen, so
// an unsigned INTEGER becomes BIGINT even beside a signed operand that is no integer.
void AESqlTypesLookupTable::PromoteOperands(tolva_int16& io_leftType, bool in_leftUnsigned, tolva_int16& io_rightType,
                                            bool in_rightUnsigned)
{
    // An unsigned operand beside a signed one needs the next wider type to
    // keep its upper half.
    if (in_leftUnsigned == in_rightUnsigned)
    {
        return;
    }
    // The unsigned side is the one widened. With a signed SMALLINT on the left and an unsigned
    // INTEGER on the right, the right becomes BIGINT, since 4294967295 does not fit a signed
    // INTEGER, and the left stays SMALLINT.
    tolva_int16& promoted = in_leftUnsigned ? io_leftType : io_rightType;
    switch (promoted)
    {
    // One step only: without the break a TINYINT would run on through the cases to DECIMAL.
    case SQL_TINYINT: promoted = SQL_SMALLINT; break;
    case SQL_SMALLINT: promoted = SQL_INTEGER; break;
    case SQL_INTEGER: promoted = SQL_BIGINT; break;
    case SQL_BIGINT: promoted = SQL_DECIMAL; break;
    default: break;
    }
}

} // namespace VAZAziruz
} // namespace Tolva
