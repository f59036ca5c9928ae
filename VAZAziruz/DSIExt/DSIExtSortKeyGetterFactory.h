// Chooses, for a result column, the getter of byte-comparable sort keys of
// its values, through which hash aggregation groups and compares rows
// without decoding them. Reached through the custom-behaviour provider, so a
// data store may replace it.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/TypedDataWrapper/ISortKeyGetter.h"

namespace Tolva {
namespace DSI {
class IColumn;
class IConnection;
} // namespace DSI

namespace VAZAziruz {

class DSIExtSortKeyGetterFactory
{
public:
    virtual ~DSIExtSortKeyGetterFactory() {}

    // Whether a key gives the value back: never for a data store's own type
    // or an approximate number, always for the other non-character types,
    // and as the collation says for character columns.
    virtual bool CanConstructOriginalKey(DSI::IConnection& in_connection, DSI::IColumn& in_column);
    // A data store's getter for its own types; none here.
    virtual Support::AutoPtr<Support::ISortKeyGetter> CreateCustomSortKeyGetter(DSI::IColumn& in_column);

    // Empty when the column's type has no sort keys: a data store's own
    // type, an approximate number, or no type.
    Support::AutoPtr<Support::ISortKeyGetter> CreateSortKeyGetter(DSI::IColumn& in_column);
};

} // namespace VAZAziruz
} // namespace Tolva
