// Compares values of one encoding by a Unicode collation, each with its own
// ICU collator, trailing blanks and tabs ignored. UTF-16LE is compared in
// place, UTF-8 and UTF-16BE through ICU character iterators, other encodings
// after conversion.
#pragma once

#include "DSI/Client/DSICollatingSequence.h"
#include "DSI/Client/DSIUnicodeCollation.h"
#include "DSI/Client/ICollator.h"
#include "Support/PlatformAbstraction/RightTrimmer.h"

namespace Tolva {
namespace DSI {

class DSIUnicodeCollator : public ICollator
{
public:
    DSIUnicodeCollator(const DSICollatingSequence& in_collatingSequence, EncodingType in_encoding);

    // -1, 0 or 1; an operand may be null only when it is empty.
    tolva_int32 Compare(const tolva_byte* in_string1, tolva_uint32 in_length1, const tolva_byte* in_string2,
                        tolva_uint32 in_length2) const override;

    UCollator* GetCollator() const { return m_collator.Get(); }
    const std::string& GetLocaleString() const { return m_localstr; }
    const DSICollatingSequence& GetCollatingSequence() const { return m_collatingSequence; }

protected:
    const EncodingType m_encoding;
    const DSICollatingSequence m_collatingSequence;
    const std::string m_localstr;
    DSIUCollatorHolder m_collator;
    AutoPtr<RightTrimmer> m_string1rightTrimmer;
    AutoPtr<RightTrimmer> m_string2rightTrimmer;
};

} // namespace DSI
} // namespace Tolva
