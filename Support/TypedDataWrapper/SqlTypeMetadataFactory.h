// Makes SqlTypeMetadata for an ODBC SQL type code with the per-type defaults
// that SQLGetTypeInfo and the descriptors report. Data stores add their own
// types through the virtual hooks.
#pragma once

#include "Support/PlatformAbstraction/ICU/EncodingType.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

namespace Tolva {
namespace Support {

class IConversionFlagsSource;
class SqlDataTypeUtilities;

// Work that depends on the type is split in three: a public entry, a virtual Custom hook for a
// data store to override, and a non-virtual Standard method that a derived factory can call but
// not replace. The encodings, the utilities and the conversion flags source are state of the
// factory, not arguments of each call.
class SqlTypeMetadataFactory
{
public:
    SqlTypeMetadataFactory();
    SqlTypeMetadataFactory(EncodingType in_sqlCharEncoding, EncodingType in_sqlWCharEncoding);
    explicit SqlTypeMetadataFactory(SqlDataTypeUtilities* in_sqlDataTypeUtils);
    SqlTypeMetadataFactory(SqlDataTypeUtilities* in_sqlDataTypeUtils, EncodingType in_sqlCharEncoding,
                           EncodingType in_sqlWCharEncoding);
    // Virtual, so that a derived factory can be deleted through this base. It frees neither the
    // utilities nor the flags source: both are plain pointers and must stay alive while the
    // factory uses them.
    virtual ~SqlTypeMetadataFactory() = default;

    // The caller owns the result.
    SqlTypeMetadata* CreateNewSqlTypeMetadata(tolva_int16 in_sqlType, bool in_isUnsigned = false,
                                              TDWBufferOwnership in_bufferOwned = TDW_BUFFER_OWNED);
    void SetTypeDefaults(tolva_int16 in_sqlType, SqlTypeMetadata& io_metadata);
    // Receives no type code, so io_metadata must already describe its type before the sign is set.
    void SetTypeSign(SqlTypeMetadata& io_metadata, bool in_isUnsigned);

    // Keeps only the address. The source is null until this call, and a later call can replace it
    // but not clear it.
    void AssociateConversionFlagsSource(IConversionFlagsSource& in_source) { m_conversionFlagsSource = &in_source; }
    IConversionFlagsSource* GetConversionFlagsSource() const { return m_conversionFlagsSource; }
    // Changes the factory's setting only; metadata made earlier is not touched.
    void SetSqlCharEncoding(EncodingType in_encoding) { m_sqlCharEncoding = in_encoding; }
    EncodingType GetSqlCharEncoding() const { return m_sqlCharEncoding; }
    void SetSqlWCharEncoding(EncodingType in_encoding) { m_sqlWCharEncoding = in_encoding; }
    EncodingType GetSqlWCharEncoding() const { return m_sqlWCharEncoding; }
    void SetSqlDataTypeUtilities(SqlDataTypeUtilities* in_utils) { m_sqlDataTypeUtils = in_utils; }
    SqlDataTypeUtilities* GetSqlDataTypeUtilities() const { return m_sqlDataTypeUtils; }

protected:
    virtual SqlTypeMetadata* CreateNewCustomSqlTypeMetadata(tolva_int16 in_sqlType, bool in_isUnsigned,
                                                            TDWBufferOwnership in_bufferOwned);
    virtual bool SetCustomTypeDefaults(tolva_int16 in_sqlType, SqlTypeMetadata& io_metadata);
    virtual bool SetCustomTypeSign(SqlTypeMetadata& io_metadata, bool in_isUnsigned);
    // Whether a type is unsigned when nothing says otherwise: only TINYINT.
    virtual bool GetStandardSignednessDefaults(tolva_int16 in_sqlType);

    void SetupStandardMetadata(SqlTypeMetadata& io_metadata, tolva_int16 in_sqlType, bool in_isUnsigned,
                               TDWBufferOwnership in_bufferOwned);
    void SetStandardTypeDefaults(tolva_int16 in_sqlType, SqlTypeMetadata& io_metadata);
    void SetStandardTypeSign(SqlTypeMetadata& io_metadata, bool in_isUnsigned);

private:
    SqlDataTypeUtilities& Utils() const;

    // Has no initializer here, nor have the encodings, so each constructor must set all three.
    SqlDataTypeUtilities* m_sqlDataTypeUtils;
    EncodingType m_sqlCharEncoding;
    EncodingType m_sqlWCharEncoding;
    IConversionFlagsSource* m_conversionFlagsSource = nullptr;
};

} // namespace Support
} // namespace Tolva
