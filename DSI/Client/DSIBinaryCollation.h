// The byte-order collation: values compare, match, hash and sort by their
// bytes once trailing blanks and tabs are dropped. The default collation of
// column metadata. Any two are equal.
#pragma once

#include "DSI/Client/ICollation.h"

namespace Tolva {
namespace DSI {

class DSIBinaryCollation : public ICollation
{
public:
    DSIBinaryCollation() {}

    bool IsEqual(const ICollation& in_other) const override;
    // "BINARY".
    const tolva_wstring& GetCollationName() const override;
    const TDWGuid& GetTypeID() const override;
    AutoPtr<ICollator> CreateCollator(EncodingType in_encoding) const override;
    AutoPtr<ILikeMatcher> CreateLikeMatcher(const tolva_byte* in_pattern, tolva_uint32 in_patternLength,
                                            const tolva_byte* in_escape, tolva_uint32 in_escapeLength,
                                            EncodingType in_encoding) const override;
    // Trims as the collator does, so equal values hash alike.
    AutoPtr<IHasher> CreateHasher(EncodingType in_encoding) const override;
    // Keys of the trimmed bytes, so equal values group alike under a hash
    // and a sorted plan.
    AutoPtr<ISortKeyGetter> CreateSortKeyGetter(EncodingType in_encoding) const override;
    // True: a binary key decodes to the value.
    bool CanConstructOriginalKey(IConnection& in_connection, const IColumn& in_column) const override;

    static const TDWGuid TYPE_ID;
    static const tolva_wstring NAME;
};

} // namespace DSI
} // namespace Tolva
