// Hands out the converter of a pair of types by table lookup on their TDWTypes: SQL to C, C to SQL and SQL to SQL.
#include "Support/TypedDataWrapper/SqlConverterFactory.h"

#include "Support/Exceptions/InvalidTypeConversionException.h"
#include "Support/Exceptions/TolvaThrow.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlCData.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/TypeConversionInfo.h"

#include <cstring>

namespace Tolva {
namespace Support {

// Turns a pair of source and target types into a converter through three tables of builder
// functions, indexed by source and then target TDWType. The constructor clears and fills the
// tables, and nothing later in this code changes them. A CreateNew call first offers the pair to
// the virtual custom hook, then resolves a default C type, then lets CallBuilder run the cell's
// builder or throw for an empty cell. The associated conversion flags source is handed to the
// builder on each table-based creation, so associate it before asking for converters.
SqlConverterFactory::SqlConverterFactory() : m_typeConversionInfo(nullptr), m_conversionFlagsSource(nullptr)
{
    // The tables must be cleared before they are filled: CallBuilder and CanConvert read a null
    // cell as an unsupported conversion, and a cell left uninitialized would be called as a
    // function.
    memset(m_sqlToCConverterTable, 0, sizeof(m_sqlToCConverterTable));
    memset(m_sqlToSqlConverterTable, 0, sizeof(m_sqlToSqlConverterTable));
    memset(m_cToSqlConverterTable, 0, sizeof(m_cToSqlConverterTable));
    // The flags source is still null here. One associated later does not refill the tables; it
    // reaches the builders as the third argument in CallBuilder.
    InitializeSqlToCConverterTable(m_conversionFlagsSource, m_sqlToCConverterTable);
    InitializeSqlToSqlConverterTable(m_conversionFlagsSource, m_sqlToSqlConverterTable);
    InitializeCToSqlConverterTable(m_conversionFlagsSource, m_cToSqlConverterTable);
}

bool SqlConverterFactory::CanConvertCustomCTypeToSql(tolva_int16, TDWType)
{
    return false;
}

bool SqlConverterFactory::CanConvertSqlToCustomCType(TDWType, tolva_int16)
{
    return false;
}

AutoPtr<ISqlToCConverter> SqlConverterFactory::CreateNewCustomSqlToCConverter(const SqlData&, const SqlCData&,
                                                                              IWarningListener*)
{
    // A null pointer declines the pair, and CreateNewSqlToCConverter then goes on to its table. An
    // override that returns a converter ends the search.
    return AutoPtr<ISqlToCConverter>();
}

AutoPtr<ICToSqlConverter> SqlConverterFactory::CreateNewCustomCToSqlConverter(const SqlCData&, const SqlData&,
                                                                              IWarningListener*)
{
    return AutoPtr<ICToSqlConverter>();
}

AutoPtr<ISqlToSqlConverter> SqlConverterFactory::CreateNewCustomSqlToSqlConverter(const SqlData&, const SqlData&,
                                                                                  IWarningListener*)
{
    return AutoPtr<ISqlToSqlConverter>();
}

void SqlConverterFactory::AssociateTypeConversionInfo(TypeConversionInfo& in_typeConversionInfo)
{
    // Only the address is kept, so the object must outlive its use by this factory.
    m_typeConversionInfo = &in_typeConversionInfo;
}

void SqlConverterFactory::AssociateConversionFlagsSource(IConversionFlagsSource& in_flagsSource)
{
    m_conversionFlagsSource = &in_flagsSource;
}

const TypeConversionInfo& SqlConverterFactory::GetTypeConversionInfo() const
{
    // Without an association the shared instance supplies the type names, so the error path works
    // on a factory that was never configured.
    return (nullptr != m_typeConversionInfo) ? *m_typeConversionInfo : TypeConversionInfo::GetInstance();
}

namespace {

// Builds with the builder of a table cell; an empty cell is a conversion
// the factory does not support.
template <typename Builder, typename SourceMetadata, typename TargetMetadata>
auto CallBuilder(const SqlConverterFactory& in_factory, Builder in_builder, const SourceMetadata& in_source,
                 const TargetMetadata& in_target, IConversionFlagsSource* in_flags)
{
    if (nullptr == in_builder)
    {
        // This call is declared noreturn and leaves by exception, so the null builder below is
        // never invoked.
        in_factory.ThrowUnsupportedConversionException(in_source, in_target);
    }
    return in_builder(in_source, in_target, in_flags);
}

} // namespace

AutoPtr<ISqlToCConverter> SqlConverterFactory::CreateNewSqlToCConverter(const SqlData& in_source,
                                                                        const SqlCData& in_target,
                                                                        IWarningListener* in_warningListener)
{
    TOLVA_ASSERT(in_warningListener);
    const SqlTypeMetadata* sourceMeta = in_source.GetMetadata();
    const SqlCTypeMetadata* targetMeta = in_target.GetMetadata();
    TOLVA_ASSERT(sourceMeta);
    TOLVA_ASSERT(targetMeta);
    // The hook runs before the table lookup, so a subclass can replace the converter of a built-in
    // pair as well as add pairs of its own.
    AutoPtr<ISqlToCConverter> custom = CreateNewCustomSqlToCConverter(in_source, in_target, in_warningListener);
    if (!custom.IsNull())
    {
        return custom;
    }
    const TDWType source = sourceMeta->GetTDWType();
    TDWType target = targetMeta->GetTDWType();
    // TDW_C_DEFAULT leaves the choice of C type to the SQL side, so it is replaced by the default
    // for the source type before it serves as a column index. Only the local index changes: the
    // builder still receives the target metadata as it was given.
    if (TDW_C_DEFAULT == target)
    {
        target = TypeConversionInfo::GetCDefaultType(source);
    }
    return CallBuilder(*this, m_sqlToCConverterTable[source][target], *sourceMeta, *targetMeta,
                       m_conversionFlagsSource);
}

AutoPtr<ICToSqlConverter> SqlConverterFactory::CreateNewCToSqlConverter(const SqlCData& in_source,
                                                                        const SqlData& in_target,
                                                                        IWarningListener* in_warningListener)
{
    TOLVA_ASSERT(in_warningListener);
    const SqlCTypeMetadata* sourceMeta = in_source.GetMetadata();
    const SqlTypeMetadata* targetMeta = in_target.GetMetadata();
    TOLVA_ASSERT(sourceMeta);
    TOLVA_ASSERT(targetMeta);
    AutoPtr<ICToSqlConverter> custom = CreateNewCustomCToSqlConverter(in_source, in_target, in_warningListener);
    if (!custom.IsNull())
    {
        return custom;
    }
    TDWType source = sourceMeta->GetTDWType();
    const TDWType target = targetMeta->GetTDWType();
    // The mirror of the SQL to C case: here the C type is the source, so the default is derived
    // from the target SQL type and selects the row instead of the column.
    if (TDW_C_DEFAULT == source)
    {
        source = TypeConversionInfo::GetCDefaultType(target);
    }
    return CallBuilder(*this, m_cToSqlConverterTable[source][target], *sourceMeta, *targetMeta,
                       m_conversionFlagsSource);
}

AutoPtr<ISqlToSqlConverter> SqlConverterFactory::CreateNewSqlToSqlConverter(const SqlData& in_source,
                                                                            const SqlData& in_target,
                                                                            IWarningListener* in_warningListener)
{
    TOLVA_ASSERT(in_warningListener);
    const SqlTypeMetadata* sourceMeta = in_source.GetMetadata();
    const SqlTypeMetadata* targetMeta = in_target.GetMetadata();
    TOLVA_ASSERT(sourceMeta);
    TOLVA_ASSERT(targetMeta);
    AutoPtr<ISqlToSqlConverter> custom = CreateNewCustomSqlToSqlConverter(in_source, in_target, in_warningListener);
    if (!custom.IsNull())
    {
        return custom;
    }
    // Both sides are SQL types, so there is no default C type to resolve and the metadata types
    // index the table directly.
    return CallBuilder(*this, m_sqlToSqlConverterTable[sourceMeta->GetTDWType()][targetMeta->GetTDWType()],
                       *sourceMeta, *targetMeta, m_conversionFlagsSource);
}

// Answers from the tables alone. The custom hooks are not asked, and TDW_C_DEFAULT is looked up as
// it stands, without being resolved as the CreateNew methods do.
bool SqlConverterFactory::CanConvert(TDWType in_source, TDWType in_target) const
{
    // The last valid index is TDW_TYPE_COUNT - 1, so the count itself is refused too. This test
    // has to come before the array reads.
    if ((in_source >= TDW_TYPE_COUNT) || (in_target >= TDW_TYPE_COUNT))
    {
        return false;
    }
    // One enum covers C and SQL types, so the same pair can index all three tables; a builder in
    // one of them is enough.
    return (nullptr != m_sqlToCConverterTable[in_source][in_target]) ||
           (nullptr != m_cToSqlConverterTable[in_source][in_target]) ||
           (nullptr != m_sqlToSqlConverterTable[in_source][in_target]);
}

void SqlConverterFactory::ThrowUnsupportedConversionException(const TypeMetadata& in_source,
                                                              const TypeMetadata& in_target) const
{
    const TypeConversionInfo& info = GetTypeConversionInfo();
    // The order matters to the message parameters: source name first, target name second.
    const std::vector<tolva_wstring> params{info.GetNameStringForTypeMetadata(&in_source),
                                            info.GetNameStringForTypeMetadata(&in_target)};
    TOLVA_THROW(InvalidTypeConversionException(SupportError(TL_ERR_DATA_CONV_ALG_NOT_SUPPORTED), params));
}

} // namespace Support
} // namespace Tolva
