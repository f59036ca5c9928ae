// C CHAR and C WCHAR text into the character SQL types: copied when the two
// encodings are the same, else converted, and refused whole (22001) when it
// does not fit the column. The largest target follows each value's length.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/NumberCast.h"
#include "Support/PlatformAbstraction/ICU/IWStreamConverter.h"
#include "Support/TypedDataWrapper/ConversionFunctors/CCommonToSqlFunctor.h"
#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/IConversionListener.h"

namespace Tolva {
namespace Support {

struct CharToSqlTextSupport
{
    // The bytes a column of in_sqlMetadata holds; 0 has no limit.
    static tolva_unsigned_native ColumnSize(const SqlTypeMetadata& in_sqlMetadata);

};

// N: the bytes of a code unit of the one encoding.
template <tolva_uint8 N>
class CToSqlIdentEncodingFunctor
{
public:
    CToSqlIdentEncodingFunctor(const SqlCTypeMetadata& in_cMetadata, const SqlTypeMetadata& in_sqlMetadata)
        : m_columnSize(CharToSqlTextSupport::ColumnSize(in_sqlMetadata))
    {
        UpdateMaxTargetSize(in_cMetadata.GetCapacity());
    }

    void UpdateMaxTargetSize(tolva_signed_native in_sourceLength)
    {
        if (0 == m_columnSize)
        {
            m_maxTargetSize = in_sourceLength;
            return;
        }
        const tolva_unsigned_native length =
            tolva_number_cast_throw<tolva_unsigned_native>(in_sourceLength, "UpdateMaxTargetSize", __FILE__, __LINE__);
        m_maxTargetSize = static_cast<tolva_signed_native>(std::min(length, m_columnSize));
    }

    tolva_signed_native GetMaxSqlLength() const { return m_maxTargetSize; }

    void operator()(const void* in_source, tolva_signed_native in_sourceLength, void* in_target,
                    tolva_signed_native& io_targetLength, IConversionListener& in_listener) const
    {
        CToSqlText::CopyWhole(in_source, in_sourceLength, N, in_target, io_targetLength, in_listener);
    }

private:
    const tolva_unsigned_native m_columnSize;
    tolva_signed_native m_maxTargetSize = 0;
};

// Keeps its stream converter from one value to the next, so one converter
// converts on one thread at a time.
class CToSqlDiffEncodingFunctor
{
public:
    CToSqlDiffEncodingFunctor(const SqlCTypeMetadata& in_cMetadata, const SqlTypeMetadata& in_sqlMetadata);

    // The most bytes the value can take in the target's encoding.
    void UpdateMaxTargetSize(tolva_signed_native in_sourceLength);

    tolva_signed_native GetMaxSqlLength() const { return m_maxTargetSize; }

    void operator()(const void* in_source, tolva_signed_native in_sourceLength, void* in_target,
                    tolva_signed_native& io_targetLength, IConversionListener& in_listener);

    const IWStreamConverter* GetStreamConverter() const { return m_converter.Get(); }

private:
    const tolva_unsigned_native m_columnSize;
    const EncodingType m_sourceEncoding;
    const EncodingType m_targetEncoding;
    tolva_signed_native m_maxTargetSize = 0;
    AutoPtr<IWStreamConverter> m_converter;
};

} // namespace Support
} // namespace Tolva
