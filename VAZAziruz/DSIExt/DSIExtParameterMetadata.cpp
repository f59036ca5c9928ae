// The description of one procedure parameter: number, direction, SQL type with its sizes, name and nullability.
#include "VAZAziruz/DSIExt/DSIExtParameterMetadata.h"

#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Builds one parameter's SQL type through a shared type factory and keeps the type's numbers in
// that single type object. The constructor asks the factory for a new object, while SetSQLType
// hands the same object back to be refilled with defaults, so length, precision and scale have to
// be set after the SQL type, not before. The length and interval precision accessors are two views
// of one stored number and differ only in their casts.
SqlTypeMetadataFactory& ParameterMetadataTypeFactory()
{
    SqlTypeMetadataFactory* factory = SingletonWrapperT<SqlTypeMetadataFactory>::GetInstance();
    TOLVA_ASSERT(factory);
    return *factory;
}

} // namespace

DSIExtParameterMetadata::DSIExtParameterMetadata(tolva_uint16 in_number, DSIParameterType in_direction,
                                                 tolva_int16 in_sqlType, bool in_isUnsigned, bool in_hasDefaultValue)
    : m_number(in_number),
      m_metadata(ParameterMetadataTypeFactory().CreateNewSqlTypeMetadata(in_sqlType, in_isUnsigned, TDW_BUFFER_OWNED)),
      m_direction(in_direction), m_nullable(DSI_NULLABLE), m_isCaseSensitive(false),
      m_hasDefaultValue(in_hasDefaultValue)
{
}

tolva_int32 DSIExtParameterMetadata::GetIntervalPrecision() const
{
    return static_cast<tolva_int32>(m_metadata->GetLengthOrIntervalPrecision());
}

tolva_uint32 DSIExtParameterMetadata::GetLength() const
{
    return static_cast<tolva_uint32>(m_metadata->GetLengthOrIntervalPrecision());
}

tolva_int16 DSIExtParameterMetadata::GetNumPrecRadix() const
{
    return static_cast<tolva_int16>(m_metadata->GetNumPrecRadix());
}

void DSIExtParameterMetadata::SetIntervalPrecision(tolva_int32 in_intervalPrecision)
{
    m_metadata->SetLengthOrIntervalPrecision(static_cast<tolva_unsigned_native>(in_intervalPrecision));
}

void DSIExtParameterMetadata::SetLength(tolva_uint32 in_length)
{
    m_metadata->SetLengthOrIntervalPrecision(in_length);
}

// Works in place on the object m_metadata already holds, so a pointer got earlier from GetMetadata
// stays valid and sees the new type's values.
void DSIExtParameterMetadata::SetSQLType(tolva_int16 in_sqlType)
{
    ParameterMetadataTypeFactory().SetTypeDefaults(in_sqlType, *m_metadata);
}

void DSIExtParameterMetadata::SetUnnamed(bool in_isUnnamed)
{
    if (in_isUnnamed)
    {
        // IsUnnamed looks at this string alone, so there is no separate flag to keep in step.
        m_name.Clear();
    }
}
