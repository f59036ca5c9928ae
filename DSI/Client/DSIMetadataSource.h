// A data store's rows for one catalog call: it walks the objects that may
// qualify and gives the value of any standard column of the current row by
// tag. The filtered result drives it, owns it and drops the rows that fail
// the argument filters.
#pragma once

#include "DSI/Client/DSIMetadataRestrictions.h"
#include "Support/AutoValueMap.h"

#include <vector>

namespace Tolva {
namespace Support {
class SqlData;
class SqlTypeMetadata;
} // namespace Support

namespace DSI {

class DSIColumnMetadata;
class DSICustomMetadataColumn;
class DSIMetadataFilter;

class DSIMetadataSource
{
public:
    explicit DSIMetadataSource(const DSIMetadataRestrictions& in_restrictions) : m_restrictions(in_restrictions) {}
    virtual ~DSIMetadataSource() {}

    virtual void CloseCursor() = 0;
    // The data store's extra columns, after the standard ones; the caller owns them.
    virtual void GetCustomColumns(std::vector<DSICustomMetadataColumn*>& out_columns);
    // The current row's value from byte in_offset, at most in_maxSize bytes
    // (-1 for all); NULL is the data's null flag. True while more remains.
    virtual bool GetMetadata(DSIOutputMetadataColumnTag in_columnTag, SqlData* in_data, tolva_signed_native in_offset,
                             tolva_signed_native in_maxSize) = 0;
    // An extra column's value; "FuncNotSupported" without extra columns.
    virtual bool GetCustomMetadata(tolva_uint16 in_customTag, SqlData* in_data, tolva_signed_native in_offset,
                                   tolva_signed_native in_maxSize);
    // All bits set: unknown.
    virtual tolva_unsigned_native GetRowCount();
    // Replacements of standard columns' metadata by tag; the caller owns them.
    virtual void GetOverriddenColumnMetadata(
        AutoValueMap<DSIOutputMetadataColumnTag, SqlTypeMetadata>& out_typeMetadata,
        AutoValueMap<DSIOutputMetadataColumnTag, DSIColumnMetadata>& out_columnMetadata) const;
    // The filters the result would apply; a filter taken out of the vector is
    // the source's to apply and to delete.
    virtual void PassdownFilters(std::vector<DSIMetadataFilter*>& io_filters);
    // DSI_DIR_NEXT to the next row; false past the last, and it stays there.
    virtual bool Move(DSIDirection in_direction, tolva_signed_native in_offset) = 0;

protected:
    const DSIMetadataRestrictions m_restrictions;

private:
    DSIMetadataSource(const DSIMetadataSource&) = delete;
    DSIMetadataSource& operator=(const DSIMetadataSource&) = delete;
};

} // namespace DSI
} // namespace Tolva
