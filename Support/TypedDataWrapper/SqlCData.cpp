// An application buffer bound with a C type: address, length, offset and null flag.
#include "Support/TypedDataWrapper/SqlCData.h"

#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/TypedDataWrapper/ConversionUtilities.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadataFactory.h"
#include "Support/TypedDataWrapper/SqlConverterFactory.h"

namespace Tolva {
namespace Support {

// Holds the state of one bound buffer together with metadata that is either owned or borrowed, as
// m_metadataIsOwned records. Changing the C type resets or replaces that metadata, and the
// destructor deletes it only when owned. The buffer itself is never freed here.
SqlCData::SqlCData(SqlCTypeMetadataFactory& in_metadataFactory, tolva_int16 in_cType)
    : m_metadataFactory(in_metadataFactory), m_metadata(in_metadataFactory.CreateNewSqlCTypeMetadata(in_cType).Detach()),
      m_metadataIsOwned(true)
{
}

SqlCData::SqlCData(SqlCTypeMetadataFactory& in_metadataFactory, SqlCTypeMetadata& in_metadata)
    : m_metadataFactory(in_metadataFactory), m_metadata(&in_metadata), m_metadataIsOwned(false)
{
}

SqlCData::~SqlCData()
{
    if (m_metadataIsOwned)
    {
        delete m_metadata;
    }
}

void SqlCData::ClearFields()
{
    m_buffer = nullptr;
    m_offset = 0;
    m_conversionLength = 0;
    m_isNull = false;
    m_bufferIsValid = true;
}

void SqlCData::SetSqlCType(tolva_int16 in_cType)
{
    ClearFields();
    if (in_cType == m_metadata->GetSqlCType())
    {
        // The same type keeps its metadata object, even a borrowed one, and resets it in place.
        m_metadataFactory.ResetTypeDefaults(m_metadata);
        return;
    }
    // Made before the old object is deleted, so if the factory throws on an unknown code the old
    // metadata is still in place.
    SqlCTypeMetadata* replacement = m_metadataFactory.CreateNewSqlCTypeMetadata(in_cType).Detach();
    if (m_metadataIsOwned)
    {
        delete m_metadata;
    }
    m_metadata = replacement;
    // Borrowed metadata is left to its owner; from here on this object must delete the
    // replacement.
    m_metadataIsOwned = true;
}

void SqlCData::Convert(SqlData& io_source, IWarningListener* in_warningListener)
{
    AutoPtr<ISqlToCConverter> converter =
        SingletonWrapperT<SqlConverterFactory>::GetInstance()->CreateNewSqlToCConverter(io_source, *this,
                                                                                          in_warningListener);
    ConversionUtilities::CheckOwnedConversionResult(in_warningListener, converter->Convert(io_source, *this));
}

} // namespace Support
} // namespace Tolva
