// Text in the data store's own query language used as a whole relational source of a statement.
#include "VAZAziruz/DSIExt/DSIExtNativeResultSet.h"

#include "DSI/Client/DSIClientErrors.h"
#include "DSI/Exceptions/DSIException.h"
#include "VAZAziruz/DSIExt/DSIExtNamedInputParameterValue.h"
#include "VAZAziruz/DSIExt/DSIExtNativeValueExpression.h"
#include "VAZAziruz/DSIExt/DSIExtResultSet.h"

namespace Tolva {
namespace VAZAziruz {

// Holds the native text and gives the default answers of a native query source. Asking for columns
// or executing throws until a data store overrides those methods, while the two metadata hooks
// accept the types unchanged.
DSIExtNativeResultSet::DSIExtNativeResultSet(const Support::tolva_wstring& in_nativeText)
    : m_nativeText(in_nativeText)
{
    // Throwing here means no object comes into being with null or empty text, and as the member is
    // const, GetNativeText keeps that promise for the object's whole life.
    RequireNativeText(in_nativeText, "DSIExtNativeResultSet", __LINE__);
}

Support::AutoPtr<DSI::IColumns> DSIExtNativeResultSet::GetColumns(const AEValueList&)
{
    TOLVA_THROW(DSI::DSIException(Support::DIAG_GENERAL_ERROR,
                                  Support::LocalizableDiagnostic(DSI_ERROR, L"EmptyColumnsClauseError",
                                                                 std::vector<Support::tolva_wstring>())));
}

Support::SharedPtr<DSIExtResultSet> DSIExtNativeResultSet::Execute(std::vector<DSIExtNamedInputParameterValue>&)
{
    DSI::DSIClientErrors::ThrowFuncNotSupported();
}

bool DSIExtNativeResultSet::UpdateColumnMetadata(const std::vector<Support::SqlTypeMetadata*>&,
                                                 Support::AutoVector<Support::SqlTypeMetadata>&)
{
    // The list of expected types is left untouched, which goes with the answer that no column
    // needs converting.
    return false;
}

void DSIExtNativeResultSet::UpdateParameterMetadata(Support::AutoVector<Support::SqlTypeMetadata>&, bool)
{
}

} // namespace VAZAziruz
} // namespace Tolva
