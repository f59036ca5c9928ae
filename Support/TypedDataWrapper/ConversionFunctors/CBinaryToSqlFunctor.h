// C BINARY into every SQL type: the bytes go as they are into character and
// binary values, up to the column size, and are the image of the value for
// every other type, accepted only at exactly its size and only when they
// make a value of that type.
#pragma once

#include "Support/TypedDataWrapper/ConversionFunctors/CCommonToSqlFunctor.h"
#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/IConversionListener.h"

namespace Tolva {
namespace Support {

struct BinaryToSqlImage
{
    // The image of TIME in an application buffer: hour, minute, second and
    // fraction without the holder's padding.
    static constexpr tolva_signed_native TIME_IMAGE_LENGTH = 10;

    // Whether in_image is a value of in_sqlType, whose holder has in_size
    // bytes, and the value into in_target when it is. The image has the
    // holder's size but for TIME, whose image is the packed one.
    static bool Store(TDWType in_sqlType, const void* in_image, tolva_size_t in_size, void* in_target);
};

// The character and binary targets.
template <TDWType S>
class BinaryToSqlVariableFunctor
{
public:
    BinaryToSqlVariableFunctor(const SqlCTypeMetadata& in_cMetadata, const SqlTypeMetadata& in_sqlMetadata)
        : m_codeUnitSize(IsSqlTextType<S>() ? EncodingInfo::GetNumBytesInCodeUnit(in_sqlMetadata.GetEncoding()) : 1),
          m_columnSize(static_cast<tolva_signed_native>(in_sqlMetadata.GetLengthOrIntervalPrecision()) * m_codeUnitSize)
    {
        UpdateMaxTargetSize(in_cMetadata.GetCapacity());
    }

    // A column size of 0 has no limit.
    void UpdateMaxTargetSize(tolva_signed_native in_sourceLength)
    {
        m_maxTargetSize = ((0 == m_columnSize) || (in_sourceLength < m_columnSize)) ? in_sourceLength : m_columnSize;
    }

    tolva_signed_native GetMaxSqlLength() const { return m_maxTargetSize; }

    void operator()(const void* in_source, tolva_signed_native in_sourceLength, void* in_target,
                    tolva_signed_native& io_targetLength, IConversionListener& in_listener) const
    {
        // Wide text in a code unit of several bytes comes in whole units.
        CToSqlText::CopyWhole(in_source, in_sourceLength, m_codeUnitSize, in_target, io_targetLength, in_listener);
    }

private:
    const tolva_signed_native m_codeUnitSize;
    const tolva_signed_native m_columnSize;
    tolva_signed_native m_maxTargetSize = 0;
};

// The fixed-size targets.
template <TDWType S>
class BinaryToSqlFixedFunctor
{
public:
    BinaryToSqlFixedFunctor(const SqlCTypeMetadata&, const SqlTypeMetadata&) {}

    tolva_signed_native GetMaxSqlLength() const { return CToSqlFixedLength<S>(); }

    void operator()(const void* in_source, tolva_signed_native in_sourceLength, void* in_target,
                    tolva_signed_native& io_targetLength, IConversionListener& in_listener) const
    {
        io_targetLength = CToSqlFixedLength<S>();
        const tolva_signed_native expected =
            (TDW_SQL_TYPE_TIME == S) ? BinaryToSqlImage::TIME_IMAGE_LENGTH : CToSqlFixedLength<S>();
        if (in_sourceLength != expected)
        {
            in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_INVALID));
            return;
        }
        if (!BinaryToSqlImage::Store(S, in_source, sizeof(CToSqlValueTypeOf<S>), in_target))
        {
            in_listener.Post(ConversionResult::MAKE_INVALID_CHAR_VAL_FOR_CAST());
        }
    }
};

template <TDWType C, TDWType S>
struct CToSqlFunctorChoice<CToSqlFamily::BINARY_TO_VARIABLE, C, S>
{
    using Type = BinaryToSqlVariableFunctor<S>;
};

template <TDWType C, TDWType S>
struct CToSqlFunctorChoice<CToSqlFamily::BINARY_TO_FIXED, C, S>
{
    using Type = BinaryToSqlFixedFunctor<S>;
};

} // namespace Support
} // namespace Tolva
