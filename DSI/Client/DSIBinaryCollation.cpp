// The byte-order collation: values compare, match.
#include "DSI/Client/DSIBinaryCollation.h"

#include "DSI/Client/DSIBinaryCollationSortKeyGetter.h"
#include "DSI/Client/DSIBinaryCollator.h"
#include "DSI/Client/DSIBinaryHasherWithRightTrimmer.h"
#include "DSI/Client/DSIBinaryLikeMatcher.h"
#include "Support/TypedDataWrapper/TDWGuid.h"

namespace Tolva {
namespace DSI {

// Gives the binary collation its identity and builds the objects that do its work. The collation
// holds no state of its own: each Create method passes the encoding on to a new object, which the
// caller owns through the AutoPtr. Collator, hasher and sort key getter must agree on which values
// are equal, so a change to the trimming of one has to be made in the others too.
const TDWGuid DSIBinaryCollation::TYPE_ID("2AD49772-9E07-4671-8B5E-957A00EA36C7", true);
const tolva_wstring DSIBinaryCollation::NAME("BINARY");

bool DSIBinaryCollation::IsEqual(const ICollation& in_other) const
{
    // Compares the type ID, not the address, so two separately created instances are equal.
    return in_other.GetTypeID() == TYPE_ID;
}

const tolva_wstring& DSIBinaryCollation::GetCollationName() const
{
    return NAME;
}

const TDWGuid& DSIBinaryCollation::GetTypeID() const
{
    return TYPE_ID;
}

AutoPtr<ICollator> DSIBinaryCollation::CreateCollator(EncodingType in_encoding) const
{
    return AutoPtr<ICollator>(new DSIBinaryCollator(in_encoding));
}

AutoPtr<ILikeMatcher> DSIBinaryCollation::CreateLikeMatcher(const tolva_byte* in_pattern,
                                                            tolva_uint32 in_patternLength,
                                                            const tolva_byte* in_escape,
                                                            tolva_uint32 in_escapeLength,
                                                            EncodingType in_encoding) const
{
    return AutoPtr<ILikeMatcher>(
        new DSIBinaryLikeMatcher(in_pattern, in_patternLength, in_escape, in_escapeLength, in_encoding));
}

AutoPtr<IHasher> DSIBinaryCollation::CreateHasher(EncodingType in_encoding) const
{
    // A plain DSIBinaryHasher would hash "ab" and "ab " apart, though the collator finds them
    // equal.
    return AutoPtr<IHasher>(new DSIBinaryHasherWithRightTrimmer(in_encoding));
}

AutoPtr<ISortKeyGetter> DSIBinaryCollation::CreateSortKeyGetter(EncodingType in_encoding) const
{
    return AutoPtr<ISortKeyGetter>(new DSIBinaryCollationSortKeyGetter(in_encoding));
}

bool DSIBinaryCollation::CanConstructOriginalKey(IConnection&, const IColumn&) const
{
    return true;
}

} // namespace DSI
} // namespace Tolva
