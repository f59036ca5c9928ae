// C GUID into SQL GUID and into its 36-character text, which is written
// whole or not at all: a column shorter than it is refused (22003), wide
// or narrow alike.
#pragma once

#include "Support/TypedDataWrapper/ConversionFunctors/CCommonToSqlFunctor.h"
#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/IConversionListener.h"

#include <sqltypes.h>

namespace Tolva {
namespace Support {

// S alone decides at compile time between the text and the binary value; the C type plays no part.
template <TDWType S>
class GuidToSqlFunctor
{
public:
    // 32 hexadecimal digits and four hyphens.
    static constexpr tolva_unsigned_native TEXT_LENGTH = 36;

    // RoomOf caps the column at 36 characters, so a longer column asks for no more room. For a
    // target that is not text it gives 0, which GetMaxSqlLength ignores in favour of the fixed
    // size.
    GuidToSqlFunctor(const SqlCTypeMetadata&, const SqlTypeMetadata& in_sqlMetadata)
        : m_targetEncoding(in_sqlMetadata.GetEncoding()),
          m_maxTargetSize(CToSqlText::RoomOf<S>(in_sqlMetadata, TEXT_LENGTH))
    {
    }

    tolva_signed_native GetMaxSqlLength() const { return CToSqlMaxLength<S>(m_maxTargetSize); }

    void operator()(const void* in_source, tolva_signed_native, void* in_target, tolva_signed_native& io_targetLength,
                    IConversionListener& in_listener) const
    {
        const SQLGUID source = ReadCToSqlSource<SQLGUID>(in_source);
        const TDWGuid guid(source.Data1, source.Data2, source.Data3, source.Data4);
        if constexpr (IsSqlTextType<S>())
        {
            // One character more than the text, for a terminator; only the 36 characters before it
            // go to Write.
            tolva_char text[TEXT_LENGTH + 1];
            guid.ToCharArray(text, true);
            const tolva_signed_native length = static_cast<tolva_signed_native>(TEXT_LENGTH);
            const tolva_signed_native capacity = CvtLength::GetLength(io_targetLength);
            // Compared in bytes: two-byte units need 72. Testing before Write keeps a short column
            // untouched, and io_targetLength then keeps its incoming value.
            if ((capacity < length * CToSqlText::UnitOf(IsSqlWideTextType<S>(), m_targetEncoding)) ||
                !CToSqlText::Write(text, length, in_target, capacity, IsSqlWideTextType<S>(), m_targetEncoding))
            {
                in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_INVALID));
                return;
            }
            // Replaces the capacity only once the text is written, and counts bytes, not
            // characters.
            io_targetLength = length * CToSqlText::UnitOf(IsSqlWideTextType<S>(), m_targetEncoding);
        }
        else
        {
            io_targetLength = CToSqlFixedLength<S>();
            WriteCToSqlTarget(in_target, guid);
        }
    }

private:
    const EncodingType m_targetEncoding;
    const tolva_signed_native m_maxTargetSize;
};

template <TDWType C, TDWType S>
struct CToSqlFunctorChoice<CToSqlFamily::GUID_TO_VALUE, C, S>
{
    using Type = GuidToSqlFunctor<S>;
};

} // namespace Support
} // namespace Tolva
