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

    // Text whose encoding counts several bytes a code unit comes in whole
    // units; else 22018 is posted and false returned.
    static bool HasWholeCodeUnits(tolva_signed_native in_length, tolva_signed_native in_codeUnitSize,
                                  IConversionListener& in_listener);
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
        if (!CharToSqlTextSupport::HasWholeCodeUnits(in_sourceLength, N, in_listener))
        {
            return;
        }
        // The room is what the value got, which may be less than asked for.
        if (in_sourceLength > CvtLength::GetLength(io_targetLength))
        {
            in_listener.Post(ConversionResult::MAKE_STRING_TRUNCATION_ERR());
            return;
        }
        if (0 != in_sourceLength)
        {
            memcpy(in_target, in_source, static_cast<size_t>(in_sourceLength));
        }
        io_targetLength = in_sourceLength;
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
