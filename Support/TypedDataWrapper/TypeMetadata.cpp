// What every type description carries: the TDWType, the radix, the octet length.
#include "Support/TypedDataWrapper/TypeMetadata.h"

#include "Support/Exceptions/InvalidOperationException.h"
#include "Support/Exceptions/TolvaThrow.h"
#include "Support/SourceToStr.h"

namespace Tolva {
namespace Support {

namespace {

// Holds the behaviour shared by all type descriptions: refusing custom descriptor fields and
// resetting or loading the classification flags. Field access throws while the field list is
// empty, so the two agree that the base has none.
[[noreturn]] void ThrowNoCustomFields(const char* in_operation, int in_line)
{
    std::vector<tolva_wstring> params;
    params.push_back(tolva_wstring(in_operation));
    params.push_back(tolva_wstring(__FILE__));
    // The line comes from the caller because __LINE__ expanded here would name this helper instead
    // of the refused operation.
    params.push_back(tolva_wstring(Impl::SourceToStr(in_line)));
    TOLVA_THROW(InvalidOperationException(TL_ERR_INVALID_OPR, params));
}

} // namespace

void TypeMetadata::SetField(tolva_int16, AutoPtr<AttributeData>)
{
    ThrowNoCustomFields("TypeMetadata::SetField", __LINE__);
}

const AttributeData& TypeMetadata::GetField(tolva_int16) const
{
    ThrowNoCustomFields("TypeMetadata::GetField", __LINE__);
}

const std::map<tolva_int16, AttributeType>& TypeMetadata::GetCustomFields() const
{
    // A function-local static keeps the returned reference valid after the call.
    static const std::map<tolva_int16, AttributeType> s_none;
    return s_none;
}

// Touches the flags alone; type, radix, octet length and encoding keep their values.
void TypeMetadata::ClearTypeFlags()
{
    m_isApproximateNumericType = false;
    m_isBinaryType = false;
    m_isCharacterType = false;
    m_isDateTimeType = false;
    m_isExactNumericType = false;
    m_isIntegerType = false;
    m_isIntervalType = false;
    m_isLOBType = false;
    m_isTimeType = false;
    m_isWideCharacterType = false;
}

void TypeMetadata::SetTypeFlags(unsigned in_flags)
{
    // Each flag is assigned rather than merged, so no ClearTypeFlags is needed first.
    // TYPE_FLAG_EXACT | TYPE_FLAG_INTEGER is 16 | 32 = 48: those two become true and the other
    // eight false.
    m_isCharacterType = 0 != (in_flags & TYPE_FLAG_CHAR);
    m_isWideCharacterType = 0 != (in_flags & TYPE_FLAG_WCHAR);
    m_isLOBType = 0 != (in_flags & TYPE_FLAG_LOB);
    m_isBinaryType = 0 != (in_flags & TYPE_FLAG_BINARY);
    m_isExactNumericType = 0 != (in_flags & TYPE_FLAG_EXACT);
    m_isIntegerType = 0 != (in_flags & TYPE_FLAG_INTEGER);
    m_isApproximateNumericType = 0 != (in_flags & TYPE_FLAG_APPROX);
    m_isDateTimeType = 0 != (in_flags & TYPE_FLAG_DATETIME);
    m_isTimeType = 0 != (in_flags & TYPE_FLAG_TIME);
    m_isIntervalType = 0 != (in_flags & TYPE_FLAG_INTERVAL);
}

} // namespace Support
} // namespace Tolva
