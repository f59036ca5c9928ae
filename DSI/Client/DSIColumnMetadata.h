// The descriptive attributes of one column: names, nullability,
// searchability, updatability, collation and flags. Producers construct it
// and assign the members. Label, base name and base table name start null;
// the other names start empty.
#pragma once

#include "DSI/Client/ICollation.h"
#include "DSI/DSITypes.h"
#include "Support/SharedPtr.h"

namespace Tolva {
namespace DSI {

// The highest kind number a metadata class may report.
const tolva_uint32 TOLVA_RESERVED_TYPE_UPPER = 1024;

class DSIColumnMetadata
{
public:
    // A null collation takes the default one.
    explicit DSIColumnMetadata(SharedPtr<ICollation> in_collation = SharedPtr<ICollation>());
    virtual ~DSIColumnMetadata() {}

    // A copy that shares the collation; the caller owns it.
    virtual DSIColumnMetadata* Clone() const;
    // The same kind, collations that call each other equal, and every other
    // member equal (names code unit by code unit).
    virtual bool operator==(const DSIColumnMetadata& in_other) const;
    // 0 for this class.
    virtual tolva_uint32 GetType() const;

    // The name when the base name is null.
    const tolva_wstring& GetBaseName() const;
    // The table name when the base table name is null.
    const tolva_wstring& GetBaseTableName() const;

    // The process's default, the byte-order collation unless replaced.
    static SharedPtr<ICollation> GetDefaultCollation();
    // Metadata made earlier keeps the collation it took.
    static void SetDefaultCollation(SharedPtr<ICollation> in_collation);

    SharedPtr<ICollation> m_collation;
    tolva_wstring m_label;
    tolva_wstring m_baseName;
    tolva_wstring m_name;
    tolva_wstring m_baseTableName;
    tolva_wstring m_tableName;
    tolva_wstring m_schemaName;
    tolva_wstring m_catalogName;
    DSINullable m_nullable;
    DSIColumnSearchable m_searchable;
    DSIColumnUpdatable m_updatable;
    DSICollatingCoercibility m_collatingCoercibility;
    // Handed to the type metadata when the column size is asked.
    tolva_uint32 m_charOrBinarySize;
    bool m_autoUnique;
    bool m_caseSensitive;
    bool m_unnamed;
    bool m_sortable;
};

} // namespace DSI
} // namespace Tolva
