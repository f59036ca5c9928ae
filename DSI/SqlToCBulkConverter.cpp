// A bulk converter over the row converter of one pair of types, built at the first cell that has a value.
#include "DSI/SqlToCBulkConverter.h"

#include "DSI/AbstractColumnSegment.h"
#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/IBulkConversionListener.h"
#include "Support/TypedDataWrapper/SqlConverterFactory.h"
#include "Support/TypedDataWrapper/SqlData.h"

#include <sqlext.h>

namespace Tolva {
namespace DSI {

using namespace Tolva::Support;

// Converts a column segment cell by cell into the caller's arrays, using one converter and one
// target object that is pointed at each row in turn. The converter is kept between calls, so later
// segments must hold the same source type as the first value seen.
SqlToCBulkConverter::SqlToCBulkConverter(SqlConverterFactory& in_converters,
                                         SqlCTypeMetadataFactory& in_cMetadataFactory,
                                         const SqlCTypeMetadata& in_cMetadata, IWarningListener& in_warningListener)
    : m_converters(in_converters), m_warningListener(in_warningListener), m_cMetadata(in_cMetadata),
      m_target(in_cMetadataFactory, m_cMetadata)
{}

tolva_unsigned_native SqlToCBulkConverter::Convert(const AbstractColumnSegment& in_segment, void* in_target,
                                                   tolva_int64 in_capacity, tolva_int64 in_targetStride,
                                                   tolva_signed_native* in_lengths, tolva_int64 in_lengthStride,
                                                   IBulkConversionListener& in_listener)
{
    const tolva_unsigned_native rows = in_segment.GetRowCount();
    // This refers to the listener's own counter, so posted results carry the current row. It also
    // advances past null cells and is not reset here, so numbering continues across segments.
    tolva_unsigned_native& rowNumber = in_listener.GetRowNumberSource();
    for (tolva_unsigned_native i = 0; i < rows; ++i, ++rowNumber)
    {
        SqlData& source = in_segment.GetValue(i);
        // Strides count bytes, not elements: with a length stride of 24, the length of row 2 lies
        // at byte 48.
        tolva_signed_native* length = reinterpret_cast<tolva_signed_native*>(
            reinterpret_cast<tolva_byte*>(in_lengths) + static_cast<tolva_int64>(i) * in_lengthStride);
        if (source.IsNull())
        {
            *length = SQL_NULL_DATA;
            continue;
        }
        // Creation needs a source value, so a segment of nulls builds no converter.
        if (m_converter.IsNull())
        {
            m_converter = m_converters.CreateNewSqlToCConverter(source, m_target, &m_warningListener);
        }
        m_target.ClearFields();
        // A null target stays null for each row instead of becoming an offset from null; the
        // length is still written.
        m_target.SetBuffer((nullptr == in_target)
                               ? nullptr
                               : static_cast<tolva_byte*>(in_target) + static_cast<tolva_int64>(i) * in_targetStride);
        m_target.SetLength(static_cast<tolva_signed_native>(in_capacity));
        AutoPtr<ConversionResult> result(m_converter->Convert(source, m_target));
        // The result is freed at the end of this iteration, so the listener must not keep the
        // reference.
        if (!result.IsNull())
        {
            in_listener.Post(*result);
        }
        *length = static_cast<tolva_signed_native>(m_target.GetConvertedLength());
    }
    return rows;
}

} // namespace DSI
} // namespace Tolva
