// A plain index description: name, kind, columns and the primary-key and unique flags.
#include "VAZAziruz/DSIExt/DSIExtIndexMetadata.h"

#include "Support/TolvaAbort.h"

namespace Tolva {
namespace VAZAziruz {

DSIExtIndexMetadata::DSIExtIndexMetadata(const Support::tolva_wstring& in_name, DSIExtIndexType in_type,
                                         Support::AutoVector<DSIExtIndexColumn>& io_columns)
    : m_name(in_name), m_type(in_type)
{
    TOLVA_ASSERT(!in_name.IsEmpty());
    TOLVA_ASSERT(!io_columns.empty());
    m_indexColumns.TakeFrom(io_columns);
}

} // namespace VAZAziruz
} // namespace Tolva
