// What CREATE TABLE hands the data store: the new table's names, its column definitions and its constraints.
#include "VAZAziruz/DSIExt/TableSpecification.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Either constructor leaves the specification owning the columns and the constraints, while the
// names are copied. The raw pointer form wraps its pointer in an AutoPtr and delegates to the
// other form, which detaches it into m_columns.
TableSpecification::TableSpecification(const tolva_wstring& in_catalog, const tolva_wstring& in_schema,
                                       const tolva_wstring& in_name, AutoVector<TableConstraint>& io_constraints,
                                       AutoPtr<DSI::IColumns> in_columns)
    : m_columns(in_columns.Detach()), m_catalog(in_catalog), m_schema(in_schema), m_name(in_name)
{
    // Moves the constraints instead of copying them, so the caller must finish reading
    // io_constraints before this call.
    m_constraints.TakeFrom(io_constraints);
}

// The caller must not delete in_columns afterwards.
TableSpecification::TableSpecification(const tolva_wstring& in_catalog, const tolva_wstring& in_schema,
                                       const tolva_wstring& in_name, AutoVector<TableConstraint>& io_constraints,
                                       DSI::IColumns* in_columns)
    : TableSpecification(in_catalog, in_schema, in_name, io_constraints, AutoPtr<DSI::IColumns>(in_columns))
{
}
