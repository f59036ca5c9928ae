// The builders of the SQL-to-SQL table and the filling of its rows.
#include "Support/TypedDataWrapper/SqlToSqlConverterTableBuilder.h"

#include "Support/TypedDataWrapper/Conversions/IdentCvt.h"

namespace Tolva {
namespace Support {

// Picks the text-to-text converter from the encodings found in the metadata at build time, and
// fills the SQL-to-SQL table by passing it to four row fillers in turn; neither function reads the
// flags source.
AutoPtr<ISqlToSqlConverter> SqlToSqlIdentCharCvtBuilder(const SqlTypeMetadata& in_sourceMeta,
                                                        const SqlTypeMetadata& in_targetMeta, IConversionFlagsSource*)
{
    if (in_sourceMeta.GetEncoding() == in_targetMeta.GetEncoding())
    {
        return AutoPtr<ISqlToSqlConverter>(new IdentVarLenCvt());
    }
    // Reached only when the encodings differ, so two wide types of unlike encodings, such as
    // UTF-16 LE and BE, are re-encoded and not byte-copied.
    if (in_sourceMeta.IsWideCharacterType())
    {
        return AutoPtr<ISqlToSqlConverter>(new WCharToWCharCvt<wchar_t*>());
    }
    return AutoPtr<ISqlToSqlConverter>(new CharToCharCvt<unsigned char*>());
}

void InitializeSqlToSqlConverterTable(IConversionFlagsSource*,
                                      SqlToSqlBuilderFunction (&io_table)[TDW_TYPE_COUNT][TDW_TYPE_COUNT])
{
    FillSqlToSqlCharacterRows(io_table);
    FillSqlToSqlNumberRows(io_table);
    FillSqlToSqlTemporalRows(io_table);
    FillSqlToSqlIntervalRows(io_table);
}

} // namespace Support
} // namespace Tolva
