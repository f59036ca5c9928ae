// How the values written for columns take the columns' types: a DEFAULT takes its column's type.
#include "VAZAziruz/AETree/Statement/AEInsertValueTyping.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AETree/AENodeClasses.h"
#include "VAZAziruz/AETree/AESqlTypesLookupTable.h"
#include "VAZAziruz/AETree/Value/AELiteral.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

bool AEIsNumericType(const SqlTypeMetadata& in_type)
{
    return in_type.IsIntegerType() || in_type.IsApproximateNumericType() || in_type.IsExactNumericType();
}

// A DEFAULT takes the type of the column it fills.
template <typename DefaultT>
void AESetDefaultMetadata(DefaultT* in_default, SqlTypeMetadata* in_column)
{
    in_default->SetMetadata(in_column);
}

} // namespace

void AEInsertValueTyping::RetypeLiteral(const SqlTypeMetadata& in_column, AELiteral& io_literal)
{
    const SqlTypeMetadata* literal = io_literal.GetMetadata();
    TOLVA_ASSERT_AS(literal, "literalMeta");
    if ((in_column.GetSqlType() == literal->GetSqlType()) || !AEIsNumericType(in_column) ||
        !AEIsNumericType(*literal))
    {
        return;
    }
    const tolva_int16 type = in_column.IsExactNumericType()
                                 ? in_column.GetSqlType()
                                 : AESqlTypesLookupTable::GetEntry(AE_LTC_BOOLEAN, &in_column, literal);
    io_literal.UpdateSqlType(type);
}

void AEInsertValueTyping::TypeDefault(AEValueExpr& io_default, SqlTypeMetadata* in_column)
{
    TOLVA_ASSERT_AS(in_column, "columnMeta");
    TOLVA_ASSERT(AE_NT_VX_DEFAULT == io_default.GetNodeType());
    AESetDefaultMetadata(io_default.GetAsDefault(), in_column);
}

bool AEInsertValueTyping::TypeValue(AEValueExpr& io_value, SqlTypeMetadata* in_column)
{
    TOLVA_ASSERT_AS(in_column, "columnMeta");
    switch (io_value.GetNodeType())
    {
    case AE_NT_VX_DEFAULT: TypeDefault(io_value, in_column); return true;
    case AE_NT_VX_LITERAL: RetypeLiteral(*in_column, *io_value.GetAsLiteral()); return true;
    default: return false;
    }
}
