// The DSI object behind one ODBC connection handle. The older map forms of
// Connect, PromptDialog and UpdateConnectionSettings are reached through the
// request forms, so a connection overrides at least one form of each pair.
#pragma once

#include "DSI/DSIConnPropertyKey.h"
#include "DSI/IWarningSource.h"
#include "Support/AttributeData.h"
#include "Support/TypedDataWrapper/IConversionFlagsSource.h"

#include <map>
#include <sqltypes.h>

namespace Tolva {
namespace Support {
class ILogger;
class SqlCDataPool;
class SqlCDataTypeUtilities;
class SqlCTypeMetadataFactory;
class SqlConverterFactory;
class SqlDataFactory;
class SqlDataTypeUtilities;
class SqlTypeMetadataFactory;
class TypeConversionInfo;
} // namespace Support

namespace DSI {

class ConnectionSettingsRequest;
class IEnvironment;
class IMetadataFilterFactory;
class ISqlToCBulkConverterFactory;
class IStatement;
class ITransactionStateListener;
struct ConnectionSettingInfo;

// Owns its values.
typedef std::map<DSIConnPropertyKey, AttributeData*> DSIConnPropertyKeyValueMap;
typedef std::map<tolva_uint32, ConnectionSettingInfo> ConnectionSettingInfoMap;

class IConnection : public IWarningSource, public IConversionFlagsSource
{
public:
    // CONN_LOCALE -> "LOCALE".
    virtual const DefaultConnStrBehaviourMap& GetDefaultConnStrBehaviour();
    virtual void BeginTransaction() = 0;
    virtual void ClonePropertyMap(DSIConnPropertyKeyValueMap& io_propertyMap) = 0;
    virtual void Commit() = 0;
    virtual void Connect(const DSIConnSettingRequestMap& in_connectionSettings);
    virtual void Connect(const ConnectionSettingsRequest& in_connectionSettingsRequest);
    // Owned by the caller.
    virtual IStatement* CreateStatement() = 0;
    virtual void Disconnect() = 0;
    virtual AttributeData* GetCustomProperty(tolva_int32 in_key) = 0;
    virtual AttributeType GetCustomPropertyType(tolva_int32 in_key) = 0;
    virtual const tolva_wstring& GetDataSourceName() = 0;
    virtual const tolva_string& GetLocale() = 0;
    virtual ILogger* GetLog() = 0;
    virtual const IMetadataFilterFactory& GetMetadataFilterFactory() = 0;
    // A new value to use instead of the requested one, or null for none.
    virtual AttributeData* GetNewSimilarValue(DSIConnPropertyKey in_key, AttributeData& in_requestedValue);
    virtual IEnvironment* GetParentEnvironment() = 0;
    // Borrowed.
    virtual const AttributeData* GetProperty(DSIConnPropertyKey in_key) = 0;
    // Moves whenever a property's value may have changed; 0: not counted,
    // so a copy of a value is never known to be current.
    virtual tolva_uint64 GetPropertyGeneration() const { return 0; }
    virtual const ISqlToCBulkConverterFactory& GetSqlToCBulkConverterFactory() = 0;
    virtual SqlConverterFactory& GetSqlConverterFactory() = 0;
    virtual SqlDataFactory& GetSqlDataFactory() = 0;
    virtual SqlDataTypeUtilities& GetSqlDataTypeUtilities() = 0;
    virtual SqlTypeMetadataFactory& GetSqlTypeMetadataFactory() = 0;
    virtual SqlCDataTypeUtilities& GetSqlCDataTypeUtilities() = 0;
    virtual SqlCTypeMetadataFactory& GetSqlCTypeMetadataFactory() = 0;
    virtual TypeConversionInfo& GetTypeConversionInfo() = 0;
    virtual SqlCDataPool& GetSqlCDataPool() = 0;
    virtual bool IsCustomProperty(tolva_int32 in_key) = 0;
    virtual bool IsSensitiveAttribute(const tolva_wstring& in_key) = 0;
    // "UID" and "PWD", without regard to case.
    virtual bool IsCredentialAttribute(const tolva_wstring& in_key);
    // Access mode and autocommit take only 0 and 1.
    virtual bool IsValueSupported(DSIConnPropertyKey in_key, const AttributeData& in_value);
    virtual bool CanPrompt(const ConnectionSettingsRequest& in_connectionSettingsRequest);
    virtual bool PromptDialog(DSIConnSettingResponseMap& io_connResponseMap,
                              DSIConnSettingRequestMap& io_connectionSettings, SQLHWND in_parentWindow,
                              PromptType in_promptType);
    virtual bool PromptDialog(DSIConnSettingResponseMap& io_connResponseMap,
                              ConnectionSettingsRequest& io_connectionSettingsRequest, SQLHWND in_parentWindow,
                              PromptType in_promptType);
    virtual void RegisterTransactionStateListener(ITransactionStateListener* in_listener) = 0;
    virtual void Reset() = 0;
    virtual void Rollback() = 0;
    // Takes the value over.
    virtual void SetCustomProperty(tolva_int32 in_key, AttributeData* in_value) = 0;
    virtual void SetProperty(DSIConnPropertyKey in_key, AttributeData* in_value) = 0;
    virtual void ToNativeSQL(const tolva_wstring& in_string, tolva_wstring& out_string) = 0;
    virtual void UpdateConnectionSettings(const DSIConnSettingRequestMap& in_connectionSettings,
                                          DSIConnSettingResponseMap& out_connectionSettings);
    virtual void UpdateConnectionSettings(const ConnectionSettingsRequest& in_connectionSettingsRequest,
                                          DSIConnSettingResponseMap& out_connectionSettings);
    virtual void UpdateResultConnectionString(DSIConnSettingRequestMap& io_connectionSettings);
    virtual void OnCancel() = 0;
    virtual void ClearCancel() = 0;
    virtual const ConnectionSettingInfoMap& GetConnectionSettingInfo() = 0;
    virtual void SetAppDialogInfo(bool in_isDialogAllowed, SQLHWND in_parentWindow) = 0;

    // Read connection properties 179 to 183.
    bool ShouldNumericToStringKeepLeadingZero() override;
    bool ShouldNumericToStringTruncateZero() override;
    bool IsPaddingIntervalLeadingField() override;
    bool IsKeepTimestampZeroFraction() override;
    bool IsKeepTimeZeroFraction() override;

private:
    bool IsFlagSet(DSIConnPropertyKey in_key);
};

// One described setting of a connection.
struct ConnectionSettingInfo
{
    tolva_wstring key;
    bool isRequired;
    Variant::VariantValueType valueType;
    std::vector<Variant> values;
    bool isSensitive;
};

} // namespace DSI
} // namespace Tolva
