// The builders of the bulk converter tables and the filling of their rows.
// Each filling unit includes the functor family headers of its rows and
// fills them with FillSqlToCBulkRows; the cell set is HasSqlToCBulkCell's.
// Only those units include this header: it instantiates a converter class
// per cell.
#pragma once

#include "DSI/BulkConversion/DSISqlToCBulkConverterFactoryForSqlRange.h"
#include "DSI/BulkConversion/SqlToCBulkCells.h"
#include "DSI/BulkConversion/SqlToCBulkConverter.h"
#include "Support/TypedDataWrapper/ConversionFunctors/SqlToCFunctor.h"

#include <utility>

namespace Tolva {
namespace DSI {

// The builder of every cell whose converter class is ConverterT.
template <class ConverterT>
Support::AutoPtr<ISqlToCBulkConverter> BuildSqlToCBulkConverter(IConnection& in_connection,
                                                                const Support::SqlTypeMetadata& in_source,
                                                                const Support::SqlCTypeMetadata& in_target)
{
    return Support::AutoPtr<ISqlToCBulkConverter>(new ConverterT(in_source, in_target, in_connection));
}

// The character cells into C CHAR and C WCHAR choose their functor by the
// two encodings.
Support::AutoPtr<ISqlToCBulkConverter> BuildSqlToCCharBulkConverter(IConnection& in_connection,
                                                                    const Support::SqlTypeMetadata& in_source,
                                                                    const Support::SqlCTypeMetadata& in_target);

namespace Impl {

template <Support::TDWType S, Support::TDWType C>
void StoreSqlToCBulkCell(SqlToCBulkBuilderRow& io_row)
{
    if constexpr (HasSqlToCBulkCell(S, C))
    {
        if constexpr (Support::SqlToCFamily::CHAR_TO_CHAR == Support::SqlToCFamilyOf(S, C))
        {
            io_row[C] = &BuildSqlToCCharBulkConverter;
        }
        else
        {
            io_row[C] = &BuildSqlToCBulkConverter<SqlToCBulkConverter<Support::SqlToCFunctor<S, C>>>;
        }
    }
}

template <Support::TDWType S, size_t... Cs>
void FillSqlToCBulkRow(SqlToCBulkBuilderRow& io_row, std::index_sequence<Cs...>)
{
    (StoreSqlToCBulkCell<S, static_cast<Support::TDWType>(Cs)>(io_row), ...);
}

template <size_t START, size_t FIRST, size_t... Ss>
void FillSqlToCBulkRowRange(SqlToCBulkBuilderRow* io_table, std::index_sequence<Ss...>)
{
    (FillSqlToCBulkRow<static_cast<Support::TDWType>(FIRST + Ss)>(
         io_table[FIRST + Ss - START], std::make_index_sequence<Support::TDW_C_MAX + 1>()),
     ...);
}

} // namespace Impl

// Fills the cells of the rows FIRST to LAST of the table whose first row is
// START.
template <Support::TDWType START, Support::TDWType FIRST, Support::TDWType LAST>
void FillSqlToCBulkRows(SqlToCBulkBuilderRow* io_table)
{
    static_assert((START <= FIRST) && (FIRST <= LAST), "rows within the table");
    Impl::FillSqlToCBulkRowRange<START, FIRST>(io_table, std::make_index_sequence<LAST - FIRST + 1>());
}

// The filling units beside the two ranges' own: the character, BIT and
// binary rows of the first table, the interval rows of the second.
void FillSqlToCBulkCharacterRows(SqlToCBulkBuilderRow* io_charToFloat);
void FillSqlToCBulkIntervalRows(SqlToCBulkBuilderRow* io_doubleToMax);

} // namespace DSI
} // namespace Tolva
