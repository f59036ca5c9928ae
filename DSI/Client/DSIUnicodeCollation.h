// The collation that orders text by the Unicode Collation Algorithm through
// ICU, from a collating sequence. It opens no ICU object itself: each worker
// opens and configures its own collator, so nothing of ICU is shared.
#pragma once

#include "DSI/Client/DSICollatingSequence.h"
#include "DSI/Client/ICollation.h"

#include <string>
#include <unicode/ucol.h>

namespace Tolva {
namespace DSI {

struct DSIUCollatorCloser
{
    static void Free(const UCollator* in_collator) { ucol_close(const_cast<UCollator*>(in_collator)); }
};

// An ICU collator that closes itself.
typedef AutoPtr<UCollator, DSIUCollatorCloser> DSIUCollatorHolder;

class DSIUnicodeCollation : public ICollation
{
public:
    explicit DSIUnicodeCollation(DSICollatingSequence in_collatingSequence);

    // Another Unicode collation of an equal collating sequence.
    bool IsEqual(const ICollation& in_other) const override;
    const tolva_wstring& GetCollationName() const override;
    const TDWGuid& GetTypeID() const override;
    AutoPtr<ICollator> CreateCollator(EncodingType in_encoding) const override;
    AutoPtr<ILikeMatcher> CreateLikeMatcher(const tolva_byte* in_pattern, tolva_uint32 in_patternLength,
                                            const tolva_byte* in_escape, tolva_uint32 in_escapeLength,
                                            EncodingType in_encoding) const override;
    AutoPtr<IHasher> CreateHasher(EncodingType in_encoding) const override;
    AutoPtr<ISortKeyGetter> CreateSortKeyGetter(EncodingType in_encoding) const override;
    // False: an ICU sort key does not give the value back.
    bool CanConstructOriginalKey(IConnection& in_connection, const IColumn& in_column) const override;

    const DSICollatingSequence& GetCollatingSequence() const { return m_collatingSequence; }

    // language[_region][_variant][@collation=keyword]; an empty language is a
    // broken invariant.
    static std::string CreateUnicodeLocaleString(const DSICollatingSequence& in_collatingSequence);
    // The readable name, for example phonebook_de_DE_CI_AS_HI_CFU_IPS_NUMERIC.
    static tolva_wstring CreateUnicodeCollationString(const DSICollatingSequence& in_collatingSequence);
    // A configured ICU collator that the caller closes; in_encoding is not
    // used. ICU failures throw "ICUError", its warnings are traced.
    static UCollator* CreateCollator(const DSICollatingSequence& in_collatingSequence, EncodingType in_encoding,
                                     const char* in_localeString);

    static const TDWGuid TYPE_ID;

private:
    const DSICollatingSequence m_collatingSequence;
    const tolva_wstring m_name;
};

} // namespace DSI
} // namespace Tolva
