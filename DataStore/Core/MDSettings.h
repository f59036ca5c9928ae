// The settings of one connection, read at connect time and then only read
// by the client, the statements and everything below them. The defaults
// here are what a new connection holds and what every reset restores.
#pragma once

#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "Support/TolvaTypes.h"

#include <string>

namespace Tolva {
namespace DocODBC {

// Sampling directions of SamplingStrategy.
enum MDSamplingStrategy : tolva_int32
{
    // The numbers are written out because the choice travels as a plain tolva_int32, both in
    // m_samplingStrategy and in MDConnection::SetSamplingSettings.
    MD_SAMPLING_FORWARD = 0,
    MD_SAMPLING_BACKWARD = 1,
    MD_SAMPLING_RANDOM = 2
};

// Port when none is given: 0, which no valid Port setting can be.
const tolva_uint16 MD_PORT_NOT_GIVEN = 0;

// The initializers matter as much as the fields: MDSettingsReader writes most fields only when
// their key is given, so what stands here is what a connection without the key uses.
struct MDSettings
{
    MDSettings() = default;
    MDSettings(MDSettings&&) = default;
    MDSettings& operator=(MDSettings&&) = default;
    // The record can be moved but not copied, so assigning a fresh temporary restores the
    // defaults, while an accidental second copy, passwords included, does not compile.
    MDSettings(const MDSettings&) = delete;
    MDSettings& operator=(const MDSettings&) = delete;

    Support::tolva_wstring m_localMetadataFile = Support::tolva_wstring::Empty();
    Support::tolva_wstring m_uid = Support::tolva_wstring::Empty();
    Support::tolva_wstring m_pwd = Support::tolva_wstring::Empty();
    Support::tolva_wstring m_server = Support::tolva_wstring::Empty();
    Support::tolva_wstring m_database = Support::tolva_wstring::Empty();
    // Empty only until ReadAll runs, which puts "admin" here before it looks for the key.
    Support::tolva_wstring m_authSource = Support::tolva_wstring::Empty();
    Support::tolva_wstring m_replicaSet = Support::tolva_wstring::Empty();
    Support::tolva_wstring m_secondaryServers = Support::tolva_wstring::Empty();
    Support::tolva_wstring m_readPreference = Support::tolva_wstring::Empty();
    // Kept as the user wrote it; ClassifyAuthMechanism turns it into a kind when a decision is
    // needed.
    Support::tolva_wstring m_authMechanism = Support::tolva_wstring::Empty();
    std::string m_sslPEMKeyFile;
    std::string m_sslPEMKeyPwd;
    std::string m_sslCAFile;
    std::string m_sslCADir;
    std::string m_sslCRLFile;
    Support::tolva_wstring m_gssapiServiceName = Support::tolva_wstring::Empty();
    tolva_uint32 m_defaultStringColumnLength = 255;
    tolva_uint32 m_defaultBinaryColumnLength = 32767;
    tolva_uint32 m_jsonColumnSize = 1023;
    tolva_int32 m_defaultContainerColumnLength = 511;
    tolva_int32 m_samplingStrategy = MD_SAMPLING_FORWARD;
    // ReadAll does not set this field, but ReadServerSelection copies it into the server selection
    // timeout when neither server selection key is given.
    tolva_uint32 m_connectTimeoutMS = 5000;
    // Negative: not given.
    tolva_int64 m_socketTimeoutMS = -1;
    tolva_uint32 m_samplingLimit = 100;
    tolva_uint32 m_samplingStepSize = 1;
    tolva_uint32 m_batchSize = 4096;
    // Signed, so ReadWriteConcern caps the unsigned key value at INT_MAX before storing it.
    tolva_int32 m_writeConcernTimeout = 0;
    tolva_uint16 m_port = MD_PORT_NOT_GIVEN;
    // ReadAll keeps this default when the key is 0 and caps larger values at 1000.
    tolva_uint16 m_dmlBatchSize = 500;
    tolva_int32 m_serverVersionMajor = 0;
    tolva_int32 m_serverVersionMinor = 0;
    // At 0 the reader skips the journal and timeout keys, and those two fields keep their
    // defaults.
    tolva_uint16 m_writeConcern = 1;
    tolva_uint32 m_customSourceNameColumnLength = 1024;
    bool m_isOdbc3Application = false;
    bool m_ssl = false;
    bool m_sslAllowInvalidCertificates = false;
    bool m_loadMetadataTable = true;
    bool m_enableDoubleBuffer = true;
    // While this is false, the reader leaves the replica set name, the secondary servers and the
    // read preference empty, even if their keys are given.
    bool m_enableReplicaSet = false;
    bool m_enablePassdownOptimization = true;
    bool m_enableMixedTypeFilter = true;
    bool m_noCursorTimeout = false;
    bool m_writeConcernJournaled = false;
    bool m_useSqlWVarchar = true;
    bool m_useJsonColumn = false;
    bool m_replaceDocumentAsJsonOnUpdate = true;
    bool m_omitColumns = true;
    bool m_useSqlLongVarbinary = true;
    // True while the record holds only defaults.
    bool m_holdsDefaults = true;
    bool m_truncateDocument = false;
    bool m_alternativeSourceTypeAsString = true;
    bool m_bypassDocumentValidation = false;
    bool m_sampleCollections = true;
    bool m_authorizationCheckAtConnect = false;
    // 0 none, 1 store if absent, 2 overwrite.
    tolva_int32 m_persistMetadata = 0;
    bool m_publishEmptySchemaMap = false;
    bool m_dropSchemaMapCollection = false;
    bool m_throwIfSchemaMapNotExists = false;
    bool m_promoteVarcharToLongVarchar = true;
    bool m_enableTempTableCompression = false;
    tolva_uint16 m_defaultTimestampPrecision = 3;
    bool m_ignoreTimestampPrecisionFromSchemaMap = false;
    bool m_failIfNoFilterPassdown = false;
    bool m_failIfNoAggregationPassdown = false;
    // Read only when ServerSelectionTimeoutMS is not given.
    bool m_serverSelectionTryOnce = true;
    tolva_uint32 m_serverSelectionTimeoutMS = 5000;
    bool m_omitNullColumnsOnUpdate = false;
    bool m_unsetNullColumnsOnUpdate = false;
    bool m_enableRelaxedExtendedJson = false;
    bool m_enableIdxIndicatorForEmptyVT = false;
    bool m_enableIdxIndicatorForNullVT = false;
};

} // namespace DocODBC
} // namespace Tolva
