// Chooses the comparator of one key column: the data store's cell-comparator
// factory first (when it makes one), else by the column's SQL type and
// signedness; character types compare with a collator of the column's
// collation for the type's encoding. Index keys and the keys of sorts and
// DISTINCT use the same rule, except that index keys trim character values
// as their collation says.
#pragma once

#include "DSI/Client/ICollation.h"
#include "Support/AutoPtr.h"
#include "Support/SharedPtr.h"

namespace Tolva {
namespace Support {
class SqlTypeMetadata;
} // namespace Support

namespace VAZAziruz {

class DSIExtCustomBehaviorProvider;
class ICellComparator;

class ETCellComparatorRule
{
public:
    enum Use
    {
        // Sorts, DISTINCT and join keys.
        FOR_KEY_SET,
        // Index keys and the values sought in them.
        FOR_INDEX
    };

    // Owned by the caller. A missing collation is a broken invariant; a type
    // the rule does not know throws SESqlErrorException SE_ERR_INVALID_SQL_TYPE
    // naming the type.
    // out_isCustom (when given) says whether the data store's factory made it.
    static Support::AutoPtr<ICellComparator> Create(Support::SqlTypeMetadata& in_metadata,
                                                    const Support::SharedPtr<DSI::ICollation>& in_collation,
                                                    DSIExtCustomBehaviorProvider* in_provider, Use in_use,
                                                    bool* out_isCustom = nullptr);

    // How the engine's own comparator of a type can be replaced by unsigned
    // comparison of a fixed-width big-endian encoding (a normalized key);
    // NOT_ENCODABLE for the types it cannot (text, exact numbers, dates).
    enum KeyEncoding
    {
        NOT_ENCODABLE,
        SIGNED_INTEGER,
        UNSIGNED_INTEGER,
        FLOATING
    };
    static KeyEncoding EncodingOf(const Support::SqlTypeMetadata& in_metadata, tolva_uint32& out_width);

private:
    ETCellComparatorRule() = delete;
};

} // namespace VAZAziruz
} // namespace Tolva
