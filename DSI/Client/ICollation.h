// How the values of one column compare, LIKE-match, hash and sort. A
// collation is immutable and shared across threads; it hands each
// evaluation workers of its own, made for one encoding, owned by the caller.
#pragma once

#include "DSI/Client/ICollator.h"
#include "DSI/Client/ILikeMatcher.h"
#include "DSI/DSITypes.h"
#include "Support/AutoPtr.h"
#include "Support/ThreadSafeSharedObject.h"
#include "Support/TypedDataWrapper/IHasher.h"
#include "Support/TypedDataWrapper/ISortKeyGetter.h"

namespace Tolva {
namespace Support {
class TDWGuid;
} // namespace Support

namespace DSI {

class IColumn;
class IConnection;

class ICollation : public ThreadSafeSharedObject
{
public:
    virtual bool IsEqual(const ICollation& in_other) const = 0;
    // COLNAME unless the collation has a name.
    virtual const tolva_wstring& GetCollationName() const;
    virtual const TDWGuid& GetTypeID() const = 0;
    virtual AutoPtr<ICollator> CreateCollator(EncodingType in_encoding) const = 0;
    // Lengths in bytes of in_encoding; an escape length of 0 means no ESCAPE
    // clause. A bad escape throws before any matcher exists.
    virtual AutoPtr<ILikeMatcher> CreateLikeMatcher(const tolva_byte* in_pattern, tolva_uint32 in_patternLength,
                                                    const tolva_byte* in_escape, tolva_uint32 in_escapeLength,
                                                    EncodingType in_encoding) const = 0;
    virtual AutoPtr<IHasher> CreateHasher(EncodingType in_encoding) const = 0;
    // Empty: the collation offers no sort keys.
    virtual AutoPtr<ISortKeyGetter> CreateSortKeyGetter(EncodingType in_encoding) const;
    // Whether a sort key gives the value back; false here.
    virtual bool CanConstructOriginalKey(IConnection& in_connection, const IColumn& in_column) const;

    static const tolva_wstring COLNAME;

protected:
    ~ICollation() override;
};

} // namespace DSI
} // namespace Tolva
