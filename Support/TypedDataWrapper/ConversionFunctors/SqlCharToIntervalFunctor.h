// Character values, bare interval texts or interval literals, into the C
// interval structures. Each converter keeps its own literal parser, made
// the first time a quoted literal comes.
#pragma once

#include "Support/IntervalParser/IntervalParserFacade.h"
#include "Support/TypedDataWrapper/ConversionFunctors/SqlToCFunctor.h"
#include "Support/TypedDataWrapper/Conversions/CharToIntervalTypesConversion.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

namespace Tolva {
namespace Support {

// Passes character data on to the interval conversions, wide or narrow according to a compile-time
// flag. The precisions and the source encoding are fixed at construction, and the parser facade is
// carried from one value to the next. The specialisation at the end sets the flag from the SQL
// type.
template <TDWType C, bool WIDE>
class CharToCIntervalFunctor
{
public:
    CharToCIntervalFunctor(const SqlTypeMetadata& in_sqlMetadata, const SqlCTypeMetadata& in_cMetadata)
        : m_lengthOrIntervalPrecision(in_cMetadata.GetLengthOrIntervalPrecision()),
          m_sourceEncoding(in_sqlMetadata.GetEncoding()),
          m_precision(in_cMetadata.GetPrecision())
    {
    }

    // Not const, because the conversions receive a pointer to the functor's own parser facade,
    // which they may change.
    void operator()(const void* in_source, tolva_signed_native in_sourceLength, void* in_target,
                    tolva_signed_native& io_targetLength, IConversionListener& in_listener)
    {
        if constexpr (WIDE)
        {
            CharToIntervalTypesConversion::ConvertWCharToCInterval(C, in_source, in_sourceLength, m_sourceEncoding,
                                                                   in_target, io_targetLength, m_precision,
                                                                   m_lengthOrIntervalPrecision, in_listener,
                                                                   &m_intervalParserFacade);
        }
        else
        {
            // The narrow path hands over no encoding, so m_sourceEncoding matters for wide text
            // only.
            CharToIntervalTypesConversion::ConvertCharToCInterval(
                C, static_cast<const tolva_char*>(in_source), static_cast<tolva_size_t>(in_sourceLength), in_target,
                io_targetLength, m_precision, m_lengthOrIntervalPrecision, in_listener, &m_intervalParserFacade);
        }
    }

private:
    const tolva_unsigned_native m_lengthOrIntervalPrecision;
    const EncodingType m_sourceEncoding;
    const tolva_int16 m_precision;
    // Shared by the successive calls on this functor, so don't run two conversions on one functor
    // at the same time.
    IntervalParserFacade m_intervalParserFacade;
};

// Width is decided by the order of the enumeration: a source type at or above TDW_SQL_WCHAR is
// treated as wide, so a new character type must be placed on the right side of it.
template <TDWType S, TDWType C>
struct SqlToCFunctorChoice<SqlToCFamily::CHAR_TO_INTERVAL, S, C>
{
    using Type = CharToCIntervalFunctor<C, (TDW_SQL_WCHAR <= S)>;
};

} // namespace Support
} // namespace Tolva
