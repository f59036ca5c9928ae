// The bulk converter of one functor: runs the functor of a SQL-to-C pair
// over every row of a column segment, writing each row's value and its
// length in the ODBC conventions. One class per functor type, so the loop
// calls the functor directly.
#pragma once

#include "DSI/DataLengthColumnSegment.h"
#include "DSI/FixedRowSizeColumnSegment.h"
#include "DSI/ISqlToCBulkConverter.h"
#include "DSI/BulkConversion/SqlToCBulkConverterErrors.h"
#include "Support/TypedDataWrapper/Conversions/ConversionFunctorTraits.h"
#include "Support/TypedDataWrapper/CvtLength.h"
#include "Support/TypedDataWrapper/IBulkConversionListener.h"
#include "Support/UnalignedAccess.h"

namespace Tolva {
namespace Support {
class SqlCTypeMetadata;
class SqlTypeMetadata;
} // namespace Support

namespace DSI {

namespace Impl {

// Offers a flags source to a functor that reads flags; others ignore it.
template <class FunctorT>
void ProvideConversionFlagsSourceT(FunctorT& io_functor, Support::IConversionFlagsSource* in_source)
{
    if constexpr (Support::Impl::HasConversionFlags<FunctorT>::value)
    {
        io_functor.SetConversionFlagsSource(in_source);
    }
}

// Walks the source rows of a segment of either built-in layout: a value
// and a length at fixed strides, or a pointer and a length per row.
class SqlToCBulkRowCursor
{
public:
    // False for a kind of neither layout; throws for a kind below the custom
    // range.
    bool Open(const AbstractColumnSegment& in_segment)
    {
        const tolva_uint32 strategy = in_segment.GetStrategyId();
        if (AbstractColumnSegment::FIXEDROWSIZE_ID == strategy)
        {
            const FixedRowSizeColumnSegment& fixed = static_cast<const FixedRowSizeColumnSegment&>(in_segment);
            m_data = static_cast<const tolva_byte*>(fixed.GetDataBasePtr());
            m_dataOffset = static_cast<tolva_signed_native>(fixed.GetDataOffset());
            m_length = reinterpret_cast<const tolva_byte*>(fixed.GetLengthBasePtr());
            m_lengthOffset = static_cast<tolva_signed_native>(fixed.GetLengthOffset());
            m_indirect = false;
            return true;
        }
        if (AbstractColumnSegment::DATALENGTH_ID == strategy)
        {
            const DataLengthColumn* entries = static_cast<const DataLengthColumnSegment&>(in_segment).GetDataLengthArray();
            m_data = reinterpret_cast<const tolva_byte*>(entries);
            m_dataOffset = sizeof(DataLengthColumn);
            m_length = nullptr;
            m_lengthOffset = 0;
            m_indirect = true;
            return true;
        }
        if (AbstractColumnSegment::STARTCUSTOM_ID > strategy)
        {
            SqlToCBulkConverterErrors::ThrowUnknownStrategy();
        }
        return false;
    }

    const void* Data() const
    {
        return m_indirect ? reinterpret_cast<const DataLengthColumn*>(m_data)->GetDataPtr() : m_data;
    }
    tolva_signed_native Length() const
    {
        return m_indirect ? reinterpret_cast<const DataLengthColumn*>(m_data)->GetLength()
                          : Support::LoadUnaligned<tolva_signed_native>(m_length);
    }
    void Next()
    {
        m_data += m_dataOffset;
        m_length += m_lengthOffset;
    }

private:
    const tolva_byte* m_data = nullptr;
    tolva_signed_native m_dataOffset = 0;
    const tolva_byte* m_length = nullptr;
    tolva_signed_native m_lengthOffset = 0;
    bool m_indirect = false;
};

} // namespace Impl

template <class FunctorT, bool ConvertCustomUsesODBCConventionsForOutputLengths = false>
class SqlToCBulkConverter : public ISqlToCBulkConverter
{
public:
    SqlToCBulkConverter(const Support::SqlTypeMetadata& in_source, const Support::SqlCTypeMetadata& in_target)
        : m_functor(in_source, in_target)
    {}

    // The flags source given here replaces the one the functor read from the
    // SQL metadata.
    SqlToCBulkConverter(const Support::SqlTypeMetadata& in_source, const Support::SqlCTypeMetadata& in_target,
                        Support::IConversionFlagsSource& in_conversionFlagSource)
        : m_functor(in_source, in_target)
    {
        Impl::ProvideConversionFlagsSourceT(m_functor, &in_conversionFlagSource);
    }

    SqlToCBulkConverter(const SqlToCBulkConverter&) = delete;
    SqlToCBulkConverter& operator=(const SqlToCBulkConverter&) = delete;

    tolva_unsigned_native Convert(const AbstractColumnSegment& in_fromSegment, void* in_toDataPtr,
                                  tolva_signed_native in_toDataLength, tolva_signed_native in_toDataOffset,
                                  tolva_signed_native* in_toLengthPtr, tolva_signed_native in_toLengthOffset,
                                  Support::IBulkConversionListener& in_listener) override
    {
        Impl::SqlToCBulkRowCursor rows;
        if (!rows.Open(in_fromSegment))
        {
            const tolva_unsigned_native converted = ConvertCustom(in_fromSegment, in_toDataPtr, in_toDataLength,
                                                                  in_toDataOffset, in_toLengthPtr,
                                                                  in_toLengthOffset, in_listener);
            if (!ConvertCustomUsesODBCConventionsForOutputLengths)
            {
                SqlToCBulkConverterErrors::ToODBCLengths(in_toLengthPtr, in_toLengthOffset, converted);
            }
            return converted;
        }
        // Both built-in layouts: one pass over the rows, each row's result
        // filed under the listener's row number.
        tolva_unsigned_native& rowNumber = in_listener.GetRowNumberSource();
        const tolva_unsigned_native limit = rowNumber + in_fromSegment.GetNumberRows();
        tolva_byte* target = static_cast<tolva_byte*>(in_toDataPtr);
        tolva_byte* length = reinterpret_cast<tolva_byte*>(in_toLengthPtr);
        while (rowNumber < limit)
        {
            // The application's length array may have any stride.
            tolva_signed_native cell = in_toDataLength;
            try
            {
                ConvertOne(rows.Data(), rows.Length(), cell, target, in_listener);
            }
            catch (...)
            {
                // The failing row's cell: the capacity, or what the functor
                // set before it threw.
                Support::StoreUnaligned(length, cell);
                throw;
            }
            Support::StoreUnaligned(length, cell);
            rows.Next();
            if (nullptr != target)
            {
                target += in_toDataOffset;
            }
            length += in_toLengthOffset;
            ++rowNumber;
        }
        return in_fromSegment.GetNumberRows();
    }

    bool UsesODBCConventionsForOutputLengths() const override { return true; }

protected:
    // The hook for segment kinds of a derived converter's own; this one has
    // none and refuses the segment.
    virtual tolva_unsigned_native ConvertCustom(const AbstractColumnSegment&, void*, tolva_signed_native,
                                                tolva_signed_native, tolva_signed_native*, tolva_signed_native,
                                                Support::IBulkConversionListener&)
    {
        SqlToCBulkConverterErrors::ThrowCustomStrategy();
    }

    void ConvertOne(const void* in_data, tolva_signed_native in_sourceLength, tolva_signed_native& io_length,
                    void* out_data, Support::IConversionListener& in_listener)
    {
        if (Support::CvtLength::ISNULL == in_sourceLength)
        {
            io_length = -1;
            return;
        }
        m_functor(in_data, in_sourceLength, out_data, io_length, in_listener);
        if (0 > io_length)
        {
            io_length = -4;
        }
    }

    FunctorT m_functor;

};

} // namespace DSI
} // namespace Tolva
