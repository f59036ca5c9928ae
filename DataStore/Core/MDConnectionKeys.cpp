// The connection keys that go by more than one name, and what browse-connect offers.
#include "DataStore/Core/MDConnectionKeys.h"

namespace Tolva {
namespace DocODBC {

using DriverSupport::DSAliasMap;

// Turns the pairs into a map from a key's main name to the list of its other names: "Server" leads
// to a list holding "Host".
DSAliasMap CreateConnectionKeyAliasesMap()
{
    // The main name comes first in each pair and the alias second; swapping them would turn the
    // lookup round.
    static const char* const s_pairs[][2] = {
        {"Server", "Host"},
        {"authSource", "AuthenticationDatabase"},
        {"EnableReplicaSet", "UseReplicaSet"},
        {"ReplicaSet", "ReplicaSetName"},
        {"SamplingStrategy", "SchemaDetectSampleStrategy"},
        {"SamplingLimit", "SchemaDetectSampleSize"},
        // Values of SamplingStrategy rather than keys; kept with the others.
        {"Forward", "Start"},
        {"Backward", "End"},
        {"BatchSize", "RowsFetchedPerBlock"},
    };
    DSAliasMap aliases;
    for (const auto& pair : s_pairs)
    {
        // The index operator makes an empty list the first time a name is seen, so a key with two
        // aliases can simply have two rows.
        aliases[tolva_wstring(pair[0])].push_back(tolva_wstring(pair[1]));
    }
    return aliases;
}

// Built once during static initialization and not changed afterwards.
// GetConnectionSettingProperties assigns it to each properties object it makes, which is how the
// aliases reach the code that reads settings.
const DSAliasMap CONNECTION_KEY_ALIASES_MAP = CreateConnectionKeyAliasesMap();

// HandleUpdateConnectionSettings offers each of these as optional. UID, PWD, ENCRYPTED_PWD and
// Server are left out because that method deals with them itself, the credentials being required
// or optional by mechanism. Where a key has an alias, the main name is the one listed.
const std::vector<const char*>& BrowseConnectOptionalKeys()
{
    // Filled on the first call and kept until the program ends, so the reference returned stays
    // valid.
    static const std::vector<const char*> s_keys = {
        "Port", "Database", "SamplingStrategy", "SamplingLimit", "SamplingStepSize", "SocketTimeoutMS", "ReplicaSet",
        "SSL", "EnableDoubleBuffer", "EnablePassdownOptimization", "EnableMixedTypeFilter", "OmitColumns",
        "NoCursorTimeout", "WriteConcern", "WriteConcernJournaled", "WriteConcernTimeout", "DefaultStringColumnLength",
        "DefaultBinaryColumnLength", "JsonColumnSize", "ENABLECACHING", "Locale", "UseSqlWVarchar",
        "UseSqlLongVarbinary", "TruncateDocument", "AlternativeSourceTypeAsString", "BypassDocumentValidation",
        "UseJsonColumn", "ReplaceDocumentAsJsonOnUpdate", "SampleCollections", "AuthorizationCheckAtConnect",
        "PersistMetadata", "PublishEmptySchemaMap", "DropSchemaMapCollection", "ThrowIfSchemaMapNotExists",
        "PwdTakesPrecedence", "PromoteVarcharToLongVarchar", "EnableTempTableCompression",
        "DefaultTimestampPrecision", "IgnoreTimestampPrecisionFromSchemaMap", "FailIfNoFilterPassdown",
        "FailIfNoAggregationPassdown", "ServerSelectionTryOnce", "ServerSelectionTimeoutMS",
        "OmitNullColumnsOnUpdate", "UnsetNullColumnsOnUpdate", "EnableRelaxedExtendedJson",
        "EnableIdxIndicatorForEmptyVT", "EnableIdxIndicatorForNullVT"};
    return s_keys;
}

} // namespace DocODBC
} // namespace Tolva
