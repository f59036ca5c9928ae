// The TOP pass-down over literal counts and parameters bound for the whole execution.
#include "VAZAziruz/DSIExt/DSIExtAbstractTopHandler.h"

#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/TolvaAbort.h"
#include "VAZAziruz/AETree/Relational/AETable.h"
#include "VAZAziruz/AETree/Relational/AETop.h"
#include "VAZAziruz/AETree/Value/AELiteral.h"
#include "VAZAziruz/AETree/Value/AEParameter.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

#include <sqlext.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace Tolva {
namespace VAZAziruz {

namespace {

// Reduces a TOP to a skip and a row count and asks the data store for those rows through
// PassdownSkipMTopN, which by default sends a zero skip on to PassdownTopN. CountOf reads each
// number, using LiteralCount for literals and GetParameterValue for parameters. When it answers
// false, Passdown returns null and the engine computes the TOP. Values are read as 64-bit unsigned
// numbers and checked before they are narrowed to size_t.
const char* const DSIEXT_TOP_UNIT = "DSIExt/DSIExtAbstractTopHandler";

// The literal's count; false for any other expression.
bool LiteralCount(const AEValueExpr* in_expr, size_t& out_count)
{
    if ((nullptr == in_expr) || (AE_NT_VX_LITERAL != in_expr->GetNodeType()))
    {
        return false;
    }
    // A conversion error is not caught here, so a literal that is no unsigned number ends the
    // pass-down with an exception, whereas text bound to a parameter just refuses.
    const tolva_uint64 count = Support::NumberConverter::ConvertWStringToUInt64(
        const_cast<AEValueExpr*>(in_expr)->GetAsLiteral()->GetLiteralValue(), true);
    // Matters where size_t has 32 bits: 4294967296 is refused there instead of wrapping to 0.
    if (count > std::numeric_limits<size_t>::max())
    {
        return false;
    }
    out_count = static_cast<size_t>(count);
    return true;
}

// Copies the bytes because the bound data may not be aligned for T. The caller must first check
// that at least sizeof(T) bytes are there.
template <typename T>
T Read(const void* in_data)
{
    T value;
    std::memcpy(&value, in_data, sizeof(T));
    return value;
}

// A signed value, negative refusing.
bool FromSigned(tolva_int64 in_value, tolva_uint64& out_value)
{
    // Without this test the cast would turn -1 into 18446744073709551615, a limit that cuts
    // nothing off.
    if (in_value < 0)
    {
        return false;
    }
    out_value = static_cast<tolva_uint64>(in_value);
    return true;
}

// An approximate value truncated towards zero; negative, not a number or
// beyond the unsigned range refuses.
bool FromApproximate(double in_value, tolva_uint64& out_value)
{
    // The comparisons are negated so that NaN, which fails both, is refused. The upper bound is 2
    // to the power 64, which a double holds exactly, and it must be tested before the cast, whose
    // result is undefined beyond the range. 2.9 gives 2, while -0.5 is refused, not truncated to
    // 0.
    if (!(in_value >= 0.0) || !(in_value < 18446744073709551616.0))
    {
        return false;
    }
    out_value = static_cast<tolva_uint64>(std::trunc(in_value));
    return true;
}

// The bound value of a parameter as a count, in the parameter's own type;
// false without a value, for a value that is no count, and for a type
// without a reading here (exact numerics among them).
bool GetParameterValue(AEParameter* in_parameter, tolva_uint64& out_value)
{
    tolva_uint32 length = 0;
    const void* data = in_parameter->GetInputData(length);
    const Support::SqlTypeMetadata* type = in_parameter->GetMetadata();
    if ((nullptr == data) || (nullptr == type))
    {
        return false;
    }
    const bool isUnsigned = type->IsUnsigned();
    switch (type->GetSqlType())
    {
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_LONGVARCHAR:
    case SQL_WCHAR:
    case SQL_WVARCHAR:
    case SQL_WLONGVARCHAR:
        // Any failure to decode or convert the text becomes a refusal, so the engine deals with
        // the value itself.
        try
        {
            const Support::tolva_wstring text(data, static_cast<tolva_int32>(length), type->GetEncoding());
            out_value = Support::NumberConverter::ConvertWStringToUInt64(text, true);
            return true;
        }
        catch (...)
        {
            return false;
        }
    case SQL_BIT:
        return (length >= 1) && FromSigned(Read<tolva_uint8>(data), out_value);
    case SQL_TINYINT:
        if (length < 1)
        {
            return false;
        }
        // Signedness decides the reading: the byte 0xFF is 255 when unsigned, but -1 and so
        // refused when signed.
        return isUnsigned ? FromSigned(Read<tolva_uint8>(data), out_value) : FromSigned(Read<tolva_int8>(data), out_value);
    case SQL_SMALLINT:
        if (length < 2)
        {
            return false;
        }
        return isUnsigned ? FromSigned(Read<tolva_uint16>(data), out_value)
                          : FromSigned(Read<tolva_int16>(data), out_value);
    case SQL_INTEGER:
        if (length < 4)
        {
            return false;
        }
        return isUnsigned ? FromSigned(Read<tolva_uint32>(data), out_value)
                          : FromSigned(Read<tolva_int32>(data), out_value);
    case SQL_BIGINT:
        if (length < 8)
        {
            return false;
        }
        // Unsigned 64-bit values bypass FromSigned, whose signed parameter cannot hold the upper
        // half of their range; the narrower unsigned types all fit.
        if (isUnsigned)
        {
            out_value = Read<tolva_uint64>(data);
            return true;
        }
        return FromSigned(Read<tolva_int64>(data), out_value);
    case SQL_REAL:
        return (length >= 4) && FromApproximate(Read<float>(data), out_value);
    case SQL_FLOAT:
    case SQL_DOUBLE:
        return (length >= 8) && FromApproximate(Read<double>(data), out_value);
    default:
        return false;
    }
}

// The count of a literal or of a parameter whose value is fixed for the
// execution; false for anything else.
bool CountOf(AEValueExpr* in_expr, size_t& out_count)
{
    if ((nullptr != in_expr) && (AE_NT_VX_PARAMETER == in_expr->GetNodeType()))
    {
        AEParameter* parameter = in_expr->GetAsParameter();
        tolva_uint64 value = 0;
        // The order counts: a parameter that varies is refused before its value is read, and value
        // is compared only once GetParameterValue has set it.
        if (parameter->ValueVariesDuringExecution() || !GetParameterValue(parameter, value) ||
            (value > std::numeric_limits<size_t>::max()))
        {
            return false;
        }
        out_count = static_cast<size_t>(value);
        return true;
    }
    return LiteralCount(in_expr, out_count);
}

} // namespace

Support::SharedPtr<DSIExtResultSet> DSIExtAbstractTopHandler::Passdown(AETop* in_node)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    TOLVA_ASSERT_AS(in_node->GetOperand(), "in_node->GetOperand()");
    TOLVA_ASSERT_AS(AE_NT_RX_TABLE == in_node->GetOperand()->GetNodeType(),
                    "AE_NT_RX_TABLE == in_node->GetOperand()->GetNodeType()");
    // The store is asked with m_table, not with the node's own table, so both must be the same
    // object or the rows would come from the wrong one.
    TOLVA_ASSERT_AS(in_node->GetOperand()->GetAsTable()->GetTable().Get() == m_table.Get(),
                    "in_node->GetOperand()->GetAsTable()->GetTable().Get() == m_table.Get()");
    if (in_node->IsPercent())
    {
        SETHROW_INVALID_OPR(DSIEXT_TOP_UNIT, "PassdownTopNPercent");
    }
    TOLVA_ASSERT_AS(!in_node->GetTopValueExpr().IsNull(), "limitExpr");
    size_t count = 0;
    if (!CountOf(in_node->GetTopValueExpr().Get(), count))
    {
        return Support::SharedPtr<DSIExtResultSet>();
    }
    size_t skip = 0;
    // A missing skip leaves 0. One that cannot be read refuses the whole pass-down, since limiting
    // without it would return the wrong rows. A skip of 5 with a count of 10 asks for rows 6 to
    // 15.
    if (!in_node->GetSkipValueExpr().IsNull() && !CountOf(in_node->GetSkipValueExpr().Get(), skip))
    {
        return Support::SharedPtr<DSIExtResultSet>();
    }
    return PassdownSkipMTopN(m_table, skip, count);
}

Support::SharedPtr<DSIExtResultSet> DSIExtAbstractTopHandler::PassdownTopN(Support::SharedPtr<DSIExtResultSet>, size_t)
{
    SETHROW_INVALID_OPR(DSIEXT_TOP_UNIT, "PassdownTopN");
}

Support::SharedPtr<DSIExtResultSet> DSIExtAbstractTopHandler::PassdownSkipMTopN(
    Support::SharedPtr<DSIExtResultSet> in_table, size_t in_skip, size_t in_count)
{
    // A data store that can only limit overrides PassdownTopN alone; a non-zero skip then throws
    // instead of returning rows that should have been left out.
    if (0 == in_skip)
    {
        return PassdownTopN(in_table, in_count);
    }
    SETHROW_INVALID_OPR(DSIEXT_TOP_UNIT, "PassdownSkipMTopN");
}

} // namespace VAZAziruz
} // namespace Tolva
