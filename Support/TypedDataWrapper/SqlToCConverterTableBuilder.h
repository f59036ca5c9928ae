// The builders of the SQL-to-C table and the filling of its rows. Each
// filling unit includes the family headers of its rows and fills them with
// FillSqlToCRows; the cell set is that of SqlToCCells.h.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/TypedDataWrapper/ConversionFunctors/SqlToCFunctor.h"
#include "Support/TypedDataWrapper/ConverterBuilders.h"
#include "Support/TypedDataWrapper/Conversions/VelSqlToCConverter.h"

#include <utility>

namespace Tolva {
namespace Support {

// The builder of every cell whose functor is F.
template <class F>
struct VelSqlToCDefaultBuilder
{
    static AutoPtr<ISqlToCConverter> Builder(const SqlTypeMetadata& in_sourceMeta,
                                             const SqlCTypeMetadata& in_targetMeta,
                                             IConversionFlagsSource* in_conversionFlagsSource)
    {
        VelSqlToCConverter<F>* converter = new VelSqlToCConverter<F>(in_sourceMeta, in_targetMeta);
        AutoPtr<ISqlToCConverter> owned(converter);
        converter->ProvideConversionFlagsSource(in_conversionFlagsSource);
        return owned;
    }
};

// The character-to-character cells choose their functor by the encodings.
AutoPtr<ISqlToCConverter> SqlToCIdentCharCvtBuilder(const SqlTypeMetadata& in_sourceMeta,
                                                    const SqlCTypeMetadata& in_targetMeta,
                                                    IConversionFlagsSource* in_conversionFlagsSource);

namespace Impl {

// Stores the builder of a cell that converts; other cells are not touched.
template <TDWType S, TDWType C>
void StoreSqlToCCell(SqlToCBuilderFunction (*io_table)[TDW_TYPE_COUNT])
{
    constexpr SqlToCFamily family = SqlToCFamilyOf(S, C);
    if constexpr (SqlToCFamily::CHAR_TO_CHAR == family)
    {
        io_table[S][C] = &SqlToCIdentCharCvtBuilder;
    }
    else if constexpr (SqlToCFamily::NONE != family)
    {
        io_table[S][C] = &VelSqlToCDefaultBuilder<SqlToCFunctor<S, C>>::Builder;
    }
}

template <TDWType S, size_t... Cs>
void FillSqlToCRow(SqlToCBuilderFunction (*io_table)[TDW_TYPE_COUNT], std::index_sequence<Cs...>)
{
    (StoreSqlToCCell<S, static_cast<TDWType>(Cs)>(io_table), ...);
}

template <size_t FIRST, size_t... Ss>
void FillSqlToCRowRange(SqlToCBuilderFunction (*io_table)[TDW_TYPE_COUNT], std::index_sequence<Ss...>)
{
    (FillSqlToCRow<static_cast<TDWType>(FIRST + Ss)>(io_table, std::make_index_sequence<TDW_C_MAX + 1>()), ...);
}

} // namespace Impl

// Fills the cells of the rows FIRST to LAST that convert.
template <TDWType FIRST, TDWType LAST>
void FillSqlToCRows(SqlToCBuilderFunction (*io_table)[TDW_TYPE_COUNT])
{
    Impl::FillSqlToCRowRange<FIRST>(io_table, std::make_index_sequence<LAST - FIRST + 1>());
}

// The filling units, one per group of source rows.
void FillSqlToCCharacterRows(SqlToCBuilderFunction (*io_table)[TDW_TYPE_COUNT]);
void FillSqlToCNumberRows(SqlToCBuilderFunction (*io_table)[TDW_TYPE_COUNT]);
void FillSqlToCTemporalRows(SqlToCBuilderFunction (*io_table)[TDW_TYPE_COUNT]);
void FillSqlToCIntervalRows(SqlToCBuilderFunction (*io_table)[TDW_TYPE_COUNT]);

} // namespace Support
} // namespace Tolva
