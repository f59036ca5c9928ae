// The builders of the C-to-SQL table and the filling of its rows. Each
// filling unit includes the family headers of its rows and fills them with
// FillCToSqlRows; the cell set is that of CToSqlCells.h.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/TypedDataWrapper/ConversionFunctors/CToSqlFunctor.h"
#include "Support/TypedDataWrapper/ConverterBuilders.h"
#include "Support/TypedDataWrapper/Conversions/VelCToSqlConverter.h"

#include <utility>

namespace Tolva {
namespace Support {

// The builder of the cell (C, S).
template <TDWType C, TDWType S>
struct VelCToSqlDefaultBuilder
{
    static AutoPtr<ICToSqlConverter> Builder(const SqlCTypeMetadata& in_sourceMeta,
                                             const SqlTypeMetadata& in_targetMeta,
                                             IConversionFlagsSource* in_conversionFlagsSource)
    {
        VelCToSqlConverter<CToSqlFunctor<C, S>>* converter =
            new VelCToSqlConverter<CToSqlFunctor<C, S>>(in_sourceMeta, in_targetMeta);
        AutoPtr<ICToSqlConverter> owned(converter);
        converter->ProvideConversionFlagsSource(in_conversionFlagsSource);
        return owned;
    }
};

// The twelve text-to-text cells choose their functor by the two encodings.
AutoPtr<ICToSqlConverter> CToSqlIdentCharCvtBuilder(const SqlCTypeMetadata& in_sourceMeta,
                                                    const SqlTypeMetadata& in_targetMeta,
                                                    IConversionFlagsSource* in_conversionFlagsSource);

namespace Impl {

// Stores the builder of a cell that converts; other cells are not touched.
template <TDWType C, TDWType S>
void StoreCToSqlCell(CToSqlBuilderFunction (*io_table)[TDW_TYPE_COUNT])
{
    constexpr CToSqlFamily family = CToSqlFamilyOf(C, S);
    if constexpr (CToSqlFamily::CHAR_TO_CHAR == family)
    {
        io_table[C][S] = &CToSqlIdentCharCvtBuilder;
    }
    else if constexpr (CToSqlFamily::NONE != family)
    {
        io_table[C][S] = &VelCToSqlDefaultBuilder<C, S>::Builder;
    }
}

template <TDWType C, size_t... Ss>
void FillCToSqlRow(CToSqlBuilderFunction (*io_table)[TDW_TYPE_COUNT], std::index_sequence<Ss...>)
{
    (StoreCToSqlCell<C, static_cast<TDWType>(TDW_SQL_MIN + Ss)>(io_table), ...);
}

template <size_t FIRST, size_t... Cs>
void FillCToSqlRowRange(CToSqlBuilderFunction (*io_table)[TDW_TYPE_COUNT], std::index_sequence<Cs...>)
{
    (FillCToSqlRow<static_cast<TDWType>(FIRST + Cs)>(io_table,
                                                      std::make_index_sequence<TDW_SQL_MAX - TDW_SQL_MIN + 1>()),
     ...);
}

} // namespace Impl

// Fills the cells of the rows FIRST to LAST that convert.
template <TDWType FIRST, TDWType LAST>
void FillCToSqlRows(CToSqlBuilderFunction (*io_table)[TDW_TYPE_COUNT])
{
    Impl::FillCToSqlRowRange<FIRST>(io_table, std::make_index_sequence<LAST - FIRST + 1>());
}

// The filling units, one per group of source rows.
void FillCToSqlCharacterRows(CToSqlBuilderFunction (*io_table)[TDW_TYPE_COUNT]);
void FillCToSqlNumberRows(CToSqlBuilderFunction (*io_table)[TDW_TYPE_COUNT]);
void FillCToSqlTemporalRows(CToSqlBuilderFunction (*io_table)[TDW_TYPE_COUNT]);
void FillCToSqlIntervalRows(CToSqlBuilderFunction (*io_table)[TDW_TYPE_COUNT]);

} // namespace Support
} // namespace Tolva
