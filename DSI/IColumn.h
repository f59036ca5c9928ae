// The description of one result column.
#pragma once

#include "DSI/DSITypes.h"
#include "Support/AutoPtr.h"
#include "Support/SharedPtr.h"

namespace Tolva {
namespace Support {
// Forward declarations are enough for the signatures below; code that uses the returned objects
// must include their full definitions.
class IHasher;
class ILogger;
class SqlTypeMetadata;
} // namespace Support

namespace DSI {

class DSIColumnMetadata;
class ICollation;

// Purely abstract apart from the two base-name getters, which call the virtual GetName and
// GetTableName. An implementation with aliased columns can override them to report a different
// underlying name.
class IColumn
{
public:
    virtual ~IColumn() {}

    virtual tolva_uint32 GetColumnSize() = 0;
    virtual DSIColumnSearchable GetSearchable() = 0;
    virtual void GetLabel(tolva_wstring& out_label) = 0;
    // What GetName gives.
    virtual tolva_wstring GetBaseName();
    virtual void GetName(tolva_wstring& out_name) = 0;
    // What GetTableName gives.
    virtual tolva_wstring GetBaseTableName();
    virtual void GetTableName(tolva_wstring& out_tableName) = 0;
    virtual void GetCatalogName(tolva_wstring& out_catalogName) = 0;
    virtual void GetSchemaName(tolva_wstring& out_schemaName) = 0;
    // Borrowed.
    virtual SqlTypeMetadata* GetMetadata() = 0;
    // Returned by reference, so an implementation must have an object to give, unlike GetMetadata
    // with its pointer.
    virtual const DSIColumnMetadata& GetColumnMetadata() = 0;
    virtual DSIColumnUpdatable GetUpdatable() = 0;
    virtual void LogColumn(ILogger* in_log) = 0;
    virtual bool IsAutoUnique() = 0;
    virtual bool IsCaseSensitive() = 0;
    virtual DSINullable IsNullable() = 0;
    virtual bool IsUnnamed() = 0;
    virtual bool IsSortable() = 0;
    virtual DSICollatingCoercibility GetCollatingCoercibility() = 0;
    // The caller shares ownership, so the collation can outlive the column.
    virtual SharedPtr<ICollation> GetCollation() = 0;
    // The caller owns the new hasher.
    virtual AutoPtr<IHasher> CreateHasher(tolva_uint32 in_seed) = 0;
};

} // namespace DSI
} // namespace Tolva
