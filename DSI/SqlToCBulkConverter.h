// A bulk converter over the row converter of one pair of types, built at
// the first cell that has a value.
#pragma once

#include "DSI/ISqlToCBulkConverter.h"
#include "Support/AutoPtr.h"
#include "Support/TypedDataWrapper/ISqlToCConverter.h"
#include "Support/TypedDataWrapper/SqlCData.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadata.h"

namespace Tolva {
namespace Support {
class IWarningListener;
class SqlConverterFactory;
} // namespace Support

namespace DSI {

class SqlToCBulkConverter : public ISqlToCBulkConverter
{
public:
    SqlToCBulkConverter(Support::SqlConverterFactory& in_converters,
                        Support::SqlCTypeMetadataFactory& in_cMetadataFactory,
                        const Support::SqlCTypeMetadata& in_cMetadata, Support::IWarningListener& in_warningListener);

    tolva_unsigned_native Convert(const AbstractColumnSegment& in_segment, void* in_target, tolva_int64 in_capacity,
                                  tolva_int64 in_targetStride, tolva_signed_native* in_lengths,
                                  tolva_int64 in_lengthStride, Support::IBulkConversionListener& in_listener) override;
    bool UsesODBCConventionsForOutputLengths() const override { return true; }

private:
    Support::SqlConverterFactory& m_converters;
    Support::IWarningListener& m_warningListener;
    Support::SqlCTypeMetadata m_cMetadata;
    Support::SqlCData m_target;
    Support::AutoPtr<Support::ISqlToCConverter> m_converter;
};

} // namespace DSI
} // namespace Tolva
