// Text in the data store's own query language used as a single value of a statement, passed through untouched.
#include "VAZAziruz/DSIExt/DSIExtNativeValueExpression.h"

#include "VAZAziruz/DSIExt/SELogicErrorException.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

namespace Tolva {
namespace VAZAziruz {

void RequireNativeText(const Support::tolva_wstring& in_nativeText, const char* in_unit, int in_line)
{
    if (in_nativeText.IsNull() || in_nativeText.IsEmpty())
    {
        TOLVA_THROW(SELogicErrorException(SE_EK_LOGIC_ERROR, SESourcePosition(in_unit, in_line)));
    }
}

DSIExtNativeValueExpression::DSIExtNativeValueExpression(const Support::tolva_wstring& in_nativeText)
    : m_nativeText(in_nativeText)
{
    RequireNativeText(in_nativeText, "DSIExtNativeValueExpression", __LINE__);
}

INativeValue* DSIExtNativeValueExpression::Open(std::vector<DSIExtNamedInputParameterValue>&)
{
    SETHROW_INVALID_OPR("DSIExt/DSIExtNativeValueExpression", "Open");
}

void DSIExtNativeValueExpression::SetParameterMetadata(const std::vector<Support::SqlTypeMetadata*>&) {}

void DSIExtNativeValueExpression::UpdateReturningMetadata(Support::SqlTypeMetadata&, Support::SqlTypeMetadata*&) {}

} // namespace VAZAziruz
} // namespace Tolva
