// Makes SqlCTypeMetadata for an ODBC C type code with its defaults.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/PlatformAbstraction/ICU/EncodingType.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadata.h"

namespace Tolva {
namespace Support {

// Creates SqlCTypeMetadata for C type codes and puts metadata back to its defaults. The protected
// virtual methods are the extension points for codes beyond the standard ones, while
// SetupStandardTypeDefaults is not virtual. The encoding and the utilities object are state of the
// factory that can be replaced between calls.
class SqlCDataTypeUtilities;

class SqlCTypeMetadataFactory
{
public:
    SqlCTypeMetadataFactory();
    explicit SqlCTypeMetadataFactory(SqlCDataTypeUtilities* in_cTypeUtilities);
    virtual ~SqlCTypeMetadataFactory() = default;

    AutoPtr<SqlCTypeMetadata> CreateNewSqlCTypeMetadata(tolva_int16 in_cType);
    void ResetTypeDefaults(SqlCTypeMetadata* io_metadata);

    void SetCCharEncoding(EncodingType in_encoding) { m_CCharEncoding = in_encoding; }
    EncodingType GetCCharEncoding() const { return m_CCharEncoding; }
    void SetSqlCDataTypeUtilities(SqlCDataTypeUtilities* in_utils) { m_cTypeUtilities = in_utils; }
    SqlCDataTypeUtilities* GetSqlCDataTypeUtilities() const { return m_cTypeUtilities; }

protected:
    virtual bool ShouldCallCreateNewCustomSqlCTypeMetadata(tolva_int16 in_cType) const;
    virtual bool ResetCustomTypeDefaults(SqlCTypeMetadata* io_metadata);
    virtual AutoPtr<SqlCTypeMetadata> CreateNewCustomSqlCTypeMetadata(tolva_int16 in_cType);

    void SetupStandardTypeDefaults(SqlCTypeMetadata& io_metadata);

private:
    SqlCDataTypeUtilities& Utils() const;

    EncodingType m_CCharEncoding;
    // Borrowed: the destructor is defaulted and deletes nothing, so whoever passes the utilities
    // in keeps them alive while the factory uses them.
    SqlCDataTypeUtilities* m_cTypeUtilities;
};

} // namespace Support
} // namespace Tolva
