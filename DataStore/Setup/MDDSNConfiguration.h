// The document store's data-source configuration (Windows setup): the
// defaults of a new DSN and one typed accessor per connection key that the
// setup dialogs show; numeric setters check their text, flags read
// strictly, and the passwords are kept protected.
#pragma once

#include "DriverSupport/Setup/DSDSNConfiguration.h"

namespace Tolva {
namespace DocODBC {

// Text keys: getter and setter of the text (X(AccessorName, "key")).
#define MD_DSN_TEXT_KEYS(X)                        \
    X(AuthMechanism, "authMechanism")              \
    X(AuthSource, "authSource")                    \
    X(Database, "Database")                        \
    X(GssapiServiceName, "gssapiServiceName")      \
    X(LocalMetadataFile, "LocalMetadataFile")      \
    X(ReadPreference, "ReadPreference")            \
    X(ReplicaSet, "ReplicaSet")                    \
    X(RowsFetchedPerBlock, "RowsFetchedPerBlock")  \
    X(SamplingStrategy, "SamplingStrategy")        \
    X(SecondaryServers, "SecondaryServers")        \
    X(Server, "Server")                            \
    X(SslCADir, "sslCADir")                        \
    X(SslCAFile, "sslCAFile")                      \
    X(SslCRLFile, "sslCRLFile")                    \
    X(SslPEMKeyFile, "sslPEMKeyFile")              \
    X(UID, "UID")

// Numeric keys: a text getter and a setter that checks the text before it
// stores it unchanged (ErrorException HY000 with the message key).
#define MD_DSN_NUMBER_KEYS(X)                      \
    X(BatchSize, "BatchSize")                      \
    X(DefaultBinaryColumnLength, "DefaultBinaryColumnLength") \
    X(DefaultStringColumnLength, "DefaultStringColumnLength") \
    X(DmlBatchSize, "DmlBatchSize")                \
    X(JsonColumnSize, "JsonColumnSize")            \
    X(Port, "Port")                                \
    X(SamplingLimit, "SamplingLimit")              \
    X(SamplingStepSize, "SamplingStepSize")        \
    X(WriteConcern, "WriteConcern")                \
    X(WriteConcernTimeout, "WriteConcernTimeout")

// Flag keys: the setter stores "1" or "0"; the getter is false when the key
// is absent or empty, and reads "0", "false", "no", "off" as false and "1",
// "true", "yes", "on" as true (any case, blanks around ignored); any other
// text throws ErrorException "MDInvalidBooleanSetting" (key, text).
#define MD_DSN_FLAG_KEYS(X)                                        \
    X(BypassDocumentValidation, "BypassDocumentValidation")        \
    X(EnableDoubleBuffer, "EnableDoubleBuffer")                    \
    X(EnableMixedTypeFilter, "EnableMixedTypeFilter")              \
    X(EnableReplicaSet, "EnableReplicaSet")                        \
    X(EnableTempTableCompression, "EnableTempTableCompression")    \
    X(LoadMetadataTable, "LoadMetadataTable")                      \
    X(OmitColumns, "OmitColumns")                                  \
    X(OmitNullColumnsOnUpdate, "OmitNullColumnsOnUpdate")          \
    X(SSL, "SSL")                                                  \
    X(SslAllowInvalidCertificates, "sslAllowInvalidCertificates")  \
    X(UseJsonColumn, "UseJsonColumn")                              \
    X(UseSqlLongVarbinary, "UseSqlLongVarbinary")

class MDDSNConfiguration : public DriverSupport::DSDSNConfiguration
{
public:
    MDDSNConfiguration(const Support::tolva_wstring& in_driverDescription, Support::ILogger* in_logger,
                       DriverSupport::DSNSetupMode in_mode);
    ~MDDSNConfiguration() override;

#define MD_DSN_DECLARE_TEXT(name, key)                 \
    const Support::tolva_wstring& Get##name() const; \
    void Set##name(const Support::tolva_wstring& in_value);
#define MD_DSN_DECLARE_FLAG(name, key) \
    bool Get##name() const;            \
    void Set##name(bool in_value);
    MD_DSN_TEXT_KEYS(MD_DSN_DECLARE_TEXT)
    MD_DSN_NUMBER_KEYS(MD_DSN_DECLARE_TEXT)
    MD_DSN_FLAG_KEYS(MD_DSN_DECLARE_FLAG)
#undef MD_DSN_DECLARE_TEXT
#undef MD_DSN_DECLARE_FLAG

    // "0" the current user only, "1" every user of the machine.
    const Support::tolva_wstring& GetSaltSource() const;

    // The clear "PWD" this configuration holds, else the clear password
    // behind "ENCRYPTED_PWD"; empty when there is none or it cannot be
    // unprotected (another user's or machine's).
    Support::tolva_wstring GetPassword() const;
    // Protects the password under "ENCRYPTED_PWD" with the scope "0" or "1"
    // (kept under "saltSource") and empties a clear "PWD"; an empty password
    // stores an empty "ENCRYPTED_PWD". A scope that is no number throws;
    // another number changes nothing.
    void SetPassword(const Support::tolva_wstring& in_password, const Support::tolva_wstring& in_scope);

    // The TLS key's password: kept in clear in memory only and stored
    // protected, like the password, when the DSN is saved.
    Support::tolva_wstring GetSslPEMKeyPwd() const;
    void SetSslPEMKeyPwd(const Support::tolva_wstring& in_password);

protected:
    DriverSupport::DSDefaultProperties GetDefaultDriverProperties() override;

private:
    bool ReadFlag(const char* in_key) const;
};

} // namespace DocODBC
} // namespace Tolva
