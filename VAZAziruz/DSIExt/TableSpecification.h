// What CREATE TABLE hands the data store: the new table's names, its column
// definitions and its constraints. Built once, then shared read-only.
#pragma once

#include "DSI/IColumns.h"
#include "Support/AutoPtr.h"
#include "Support/AutoVector.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "Support/UnsafeSharedObject.h"
#include "VAZAziruz/DSIExt/TableConstraint.h"

namespace Tolva {
namespace VAZAziruz {

class TableSpecification : public Support::UnsafeSharedObject
{
public:
    // Takes the constraints (the caller's vector is left empty) and the columns.
    TableSpecification(const Support::tolva_wstring& in_catalog, const Support::tolva_wstring& in_schema,
                       const Support::tolva_wstring& in_name, Support::AutoVector<TableConstraint>& io_constraints,
                       Support::AutoPtr<DSI::IColumns> in_columns);
    TableSpecification(const Support::tolva_wstring& in_catalog, const Support::tolva_wstring& in_schema,
                       const Support::tolva_wstring& in_name, Support::AutoVector<TableConstraint>& io_constraints,
                       DSI::IColumns* in_columns);

    const Support::tolva_wstring& GetCatalog() const { return m_catalog; }
    const Support::tolva_wstring& GetSchema() const { return m_schema; }
    const Support::tolva_wstring& GetName() const { return m_name; }
    // Still owned by the specification.
    DSI::IColumns* GetColumns() const { return m_columns.Get(); }
    const Support::AutoVector<TableConstraint>& GetConstraints() const { return m_constraints; }

private:
    ~TableSpecification() override {}

    Support::AutoPtr<DSI::IColumns> m_columns;
    Support::AutoVector<TableConstraint> m_constraints;
    Support::tolva_wstring m_catalog;
    Support::tolva_wstring m_schema;
    Support::tolva_wstring m_name;
};

} // namespace VAZAziruz
} // namespace Tolva
