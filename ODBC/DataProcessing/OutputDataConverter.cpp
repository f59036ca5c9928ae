// The base of the converters that move one output value.
#include "ODBC/DataProcessing/OutputDataConverter.h"

#include "Support/UnalignedAccess.h"

#include <sqlext.h>

namespace Tolva {
namespace ODBC {

// Takes the adaptor over from the caller but only refers to the connection and the diagnostics
// manager, which must live as long as they are used; SetTargetNull needs no object and writes
// nothing when there is no indicator.
OutputDataConverter::OutputDataConverter(DSI::IConnection& in_connection, AutoPtr<OutputDataSourceAdaptor> in_adaptor,
                                         DiagManager* in_diagManager)
    : m_connection(in_connection), m_adaptor(in_adaptor.Detach()), m_diagManager(in_diagManager), m_row(0)
{}

int OutputDataConverter::SetTargetNull(SQLLEN* io_indicator)
{
    if (nullptr == io_indicator)
    {
        return CONVERTER_OUTPUT_NULL_WITHOUT_INDICATOR;
    }
    Support::StoreUnaligned<SQLLEN>(io_indicator, SQL_NULL_DATA);
    return CONVERTER_OUTPUT_DONE;
}

} // namespace ODBC
} // namespace Tolva
