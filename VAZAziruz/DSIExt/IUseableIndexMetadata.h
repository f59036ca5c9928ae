// An index the planner may seek with: what conditions it takes, which table
// columns it holds and how they are read through it.
#pragma once

#include "VAZAziruz/DSIExt/IIndexMetadata.h"

#include <map>
#include <set>

namespace Tolva {
namespace VAZAziruz {

class IUseableIndexMetadata : public IIndexMetadata
{
public:
    // How far an index stays usable on the target of a write; 0 is not at all.
    typedef tolva_uint32 DMLSupport;
    static constexpr DMLSupport DML_SUPPORT_NONE = 0;

    const IUseableIndexMetadata* GetAsUseableIndexMetadata() const override { return this; }
    bool IsUseable() const override { return true; }

    // Whether IS NULL may serve as an equality on that index column.
    virtual bool SupportsNullSeek(tolva_uint16 in_indexColumn) const = 0;
    // Whether columns the index lacks may be read from the table through the
    // table bookmarks the index supplies.
    virtual bool SupportsTableBookmarks() const = 0;
    // Table column numbers.
    virtual std::set<tolva_uint16> GetIncludedColumns() const = 0;
    // Table column number to the index result's own column number.
    virtual std::map<tolva_uint16, tolva_uint16> GetColumnMap() const = 0;
    // Whether a last-column condition of that kind may be placed on that
    // index column.
    virtual bool SupportsConditionType(DSIExtColumnConditionType in_type, tolva_uint16 in_indexColumn) const = 0;
    virtual bool IsBookmarkOrdered() const = 0;
    // Whether a seek may fix fewer leading columns than the index has.
    virtual bool SupportsPartialKeySeek() const = 0;
    virtual DMLSupport GetUpdateSupport() const { return DML_SUPPORT_NONE; }
    virtual DMLSupport GetUpsertSupport() const { return DML_SUPPORT_NONE; }
    virtual DMLSupport GetDeleteSupport() const { return DML_SUPPORT_NONE; }
    virtual bool RequireBookmarkCaching() const { return false; }
};

} // namespace VAZAziruz
} // namespace Tolva
