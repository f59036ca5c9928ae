// Turns a column definition of CREATE TABLE (names, type name, type
// parameters, nullability) into a result-set column with its SQL type
// metadata. A data store adds its own column kinds by overriding
// CreateCustomColumn; the type names are those of the engine's own type
// information, resolved by the statement's data-engine context.
#pragma once

#include "DSI/DSITypes.h"
#include "Support/AutoPtr.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"

#include <vector>

namespace Tolva {
namespace DSI {
class DSIResultSetColumn;
} // namespace DSI

namespace VAZAziruz {

class DSIExtSqlDataEngine;

class DSIExtColumnFactory
{
public:
    // The engine is borrowed and must outlive the factory; making a column
    // without one is a broken invariant.
    explicit DSIExtColumnFactory(DSIExtSqlDataEngine* in_dataEngine);
    virtual ~DSIExtColumnFactory();

    // The custom column when CreateCustomColumn gives one. An unknown type
    // name throws SESqlErrorException SE_ERR_INVALID_SQL_TYPE_SPECIFIED, a
    // parameter count the type does not take SE_ERR_INVALID_NUM_TYPE_PARAMS
    // (both with the type name), a parameter that is no number in range the
    // number-conversion errors.
    virtual Support::AutoPtr<DSI::DSIResultSetColumn> CreateColumn(
        const Support::tolva_wstring& in_catalog, const Support::tolva_wstring& in_schema,
        const Support::tolva_wstring& in_table, const Support::tolva_wstring& in_column,
        const Support::tolva_wstring& in_typeName, const std::vector<Support::tolva_wstring>& in_typeParameters,
        DSI::DSINullable in_nullable);

    // Null here: the engine's own rules make the column.
    virtual Support::AutoPtr<DSI::DSIResultSetColumn> CreateCustomColumn(
        const Support::tolva_wstring& in_catalog, const Support::tolva_wstring& in_schema,
        const Support::tolva_wstring& in_table, const Support::tolva_wstring& in_column,
        const Support::tolva_wstring& in_typeName, const std::vector<Support::tolva_wstring>& in_typeParameters,
        DSI::DSINullable in_nullable);

    DSIExtSqlDataEngine* GetDataEngine() const { return m_dataEngine; }

private:
    DSIExtColumnFactory(const DSIExtColumnFactory&) = delete;
    DSIExtColumnFactory& operator=(const DSIExtColumnFactory&) = delete;

    DSIExtSqlDataEngine* m_dataEngine;
};

} // namespace VAZAziruz
} // namespace Tolva
