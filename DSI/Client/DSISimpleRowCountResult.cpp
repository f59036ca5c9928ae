// A row-count result with a stored count; the all-ones count is unknown.
#include "DSI/Client/DSISimpleRowCountResult.h"

namespace Tolva {
namespace DSI {

DSISimpleRowCountResult::DSISimpleRowCountResult(tolva_unsigned_native in_rowCount)
    : m_rowCount(0), m_rowCountIsKnown(false)
{
    // The calls reach this class's forms: no subclass exists yet.
    DSISimpleRowCountResult::SetRowCount(in_rowCount);
}

DSISimpleRowCountResult::DSISimpleRowCountResult(tolva_uint64 in_rowCount, bool in_rowCountIsKnown)
    : m_rowCount(0), m_rowCountIsKnown(false)
{
    DSISimpleRowCountResult::SetRowCount(in_rowCount, in_rowCountIsKnown);
}

bool DSISimpleRowCountResult::HasRowCount()
{
    return m_rowCountIsKnown;
}

bool DSISimpleRowCountResult::GetRowCount(tolva_uint64& out_rowCount)
{
    if (!m_rowCountIsKnown)
    {
        return false;
    }
    out_rowCount = m_rowCount;
    return true;
}

void DSISimpleRowCountResult::SetRowCount(tolva_unsigned_native in_rowCount)
{
    SetRowCount(static_cast<tolva_uint64>(in_rowCount), static_cast<tolva_unsigned_native>(-1) != in_rowCount);
}

void DSISimpleRowCountResult::SetRowCount(tolva_uint64 in_rowCount, bool in_rowCountIsKnown)
{
    m_rowCount = in_rowCount;
    m_rowCountIsKnown = in_rowCountIsKnown;
}

} // namespace DSI
} // namespace Tolva
