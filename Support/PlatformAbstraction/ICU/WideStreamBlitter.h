// The stream converter of two encodings with the same bytes: a copy. In
// nul-terminated mode a piece that more text follows ends on a whole
// character of the Unicode encodings (and on a whole code unit of any):
// the bytes of a cut character are carried to the next piece.
#pragma once

#include "Support/PlatformAbstraction/ICU/AbstractWideStreamConverter.h"

namespace Tolva {
namespace Support {

class WideStreamBlitter : public AbstractWideStreamConverter
{
public:
    WideStreamBlitter(EncodingType in_sourceEnc, EncodingType in_targetEnc, bool in_nulTerminate);

    void ReInitialize() override;

protected:
    void DoConvert() override;
    void DoConvertWithNul() override;

private:
    // Copies what fits before in_end.
    void CopyInto(char* in_end);

    char m_carry[4];
    tolva_uint8 m_carryBytes;
};

} // namespace Support
} // namespace Tolva
