// The builders of the SQL-to-SQL table and the filling of its rows. Each
// filling unit includes the family headers of its rows and fills them with
// FillSqlToSqlRows; the cell set is that of SqlToSqlCells.h.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/TypedDataWrapper/ConverterBuilders.h"
#include "Support/TypedDataWrapper/Conversions/ConversionFunctorTraits.h"
#include "Support/TypedDataWrapper/Conversions/SqlToSqlCvtCommon.h"
#include "Support/TypedDataWrapper/IConversionFlagsSource.h"

#include <type_traits>
#include <utility>

namespace Tolva {
namespace Support {

// Answers every flag false, for a factory that was given no flags source.
class SqlToSqlNoFlags : public IConversionFlagsSource
{
public:
    bool ShouldNumericToStringKeepLeadingZero() override { return false; }
    bool ShouldNumericToStringTruncateZero() override { return false; }
    bool IsPaddingIntervalLeadingField() override { return false; }
    bool IsKeepTimestampZeroFraction() override { return false; }
    bool IsKeepTimeZeroFraction() override { return false; }
};

// The builder of every cell whose class does not depend on the metadata:
// a converter that takes the flags source in its constructor gets it there,
// one with SetConversionFlagsSource afterwards; the others read no flag.
template <class Cvt>
AutoPtr<ISqlToSqlConverter> SqlToSqlBuilder(const SqlTypeMetadata&, const SqlTypeMetadata&,
                                            IConversionFlagsSource* in_flags)
{
    SqlToSqlNoFlags noFlags;
    IConversionFlagsSource* flags = (nullptr == in_flags) ? &noFlags : in_flags;
    if constexpr (std::is_constructible<Cvt, IConversionFlagsSource*>::value)
    {
        return AutoPtr<ISqlToSqlConverter>(new Cvt(flags));
    }
    else
    {
        Cvt* converter = new Cvt();
        AutoPtr<ISqlToSqlConverter> owned(converter);
        if constexpr (Impl::HasConversionFlags<Cvt>::value)
        {
            converter->SetConversionFlagsSource(flags);
        }
        return owned;
    }
}

// The 36 text-to-text cells: a byte copy when both encodings are the same,
// else a re-encoding chosen by whether the source is wide.
AutoPtr<ISqlToSqlConverter> SqlToSqlIdentCharCvtBuilder(const SqlTypeMetadata& in_sourceMeta,
                                                        const SqlTypeMetadata& in_targetMeta,
                                                        IConversionFlagsSource* in_flags);

namespace Impl {

template <TDWType S, TDWType T>
void StoreSqlToSqlCell(SqlToSqlBuilderFunction (&io_table)[TDW_TYPE_COUNT][TDW_TYPE_COUNT])
{
    constexpr SqlToSqlFamily family = SqlToSqlFamilyOf(S, T);
    if constexpr (SqlToSqlFamily::TEXT_TO_TEXT == family)
    {
        io_table[S][T] = &SqlToSqlIdentCharCvtBuilder;
    }
    else if constexpr (SqlToSqlFamily::NONE != family)
    {
        io_table[S][T] = &SqlToSqlBuilder<SqlToSqlConverterOf<S, T>>;
    }
}

template <TDWType S, size_t... Ts>
void FillSqlToSqlRow(SqlToSqlBuilderFunction (&io_table)[TDW_TYPE_COUNT][TDW_TYPE_COUNT], std::index_sequence<Ts...>)
{
    (StoreSqlToSqlCell<S, static_cast<TDWType>(TDW_SQL_MIN + Ts)>(io_table), ...);
}

template <size_t FIRST, size_t... Ss>
void FillSqlToSqlRowRange(SqlToSqlBuilderFunction (&io_table)[TDW_TYPE_COUNT][TDW_TYPE_COUNT],
                          std::index_sequence<Ss...>)
{
    (FillSqlToSqlRow<static_cast<TDWType>(FIRST + Ss)>(io_table,
                                                        std::make_index_sequence<TDW_SQL_MAX - TDW_SQL_MIN + 1>()),
     ...);
}

} // namespace Impl

// Fills the cells of the rows FIRST to LAST that convert.
template <TDWType FIRST, TDWType LAST>
void FillSqlToSqlRows(SqlToSqlBuilderFunction (&io_table)[TDW_TYPE_COUNT][TDW_TYPE_COUNT])
{
    Impl::FillSqlToSqlRowRange<FIRST>(io_table, std::make_index_sequence<LAST - FIRST + 1>());
}

// The filling units, one per group of source rows.
void FillSqlToSqlCharacterRows(SqlToSqlBuilderFunction (&io_table)[TDW_TYPE_COUNT][TDW_TYPE_COUNT]);
void FillSqlToSqlNumberRows(SqlToSqlBuilderFunction (&io_table)[TDW_TYPE_COUNT][TDW_TYPE_COUNT]);
void FillSqlToSqlTemporalRows(SqlToSqlBuilderFunction (&io_table)[TDW_TYPE_COUNT][TDW_TYPE_COUNT]);
void FillSqlToSqlIntervalRows(SqlToSqlBuilderFunction (&io_table)[TDW_TYPE_COUNT][TDW_TYPE_COUNT]);

} // namespace Support
} // namespace Tolva
