// The default base of a data-store connection: its properties and their
// defaults, the per-connection type system, the locale, the settings it
// keeps, and the helpers every connect path uses to read and check
// connection-string settings. The data store supplies CreateStatement,
// Disconnect, DoReset and the connect logic.
#pragma once

#include "DSI/IConnection.h"
#include "DSI/IMetadataFilterFactory.h"
#include "DSI/ISqlToCBulkConverterFactory.h"
#include "Support/AutoPtr.h"
#include "Support/PlatformAbstraction/CriticalSection.h"

#include <atomic>
#include <vector>

namespace Tolva {
namespace DSI {

class DSIConnection : public IConnection
{
public:
    DSIConnection(IEnvironment* in_environment, bool in_initializeDefaults);
    ~DSIConnection() override;

    SharedPtr<IMessageSource> GetMessageSource() override;
    IWarningListener* GetWarningListener() override;
    void RegisterWarningListener(IWarningListener* in_warningListener) override;
    void BeginTransaction() override;
    void ClonePropertyMap(DSIConnPropertyKeyValueMap& io_propertyMap) override;
    void Commit() override;
    AttributeData* GetCustomProperty(tolva_int32 in_key) override;
    AttributeType GetCustomPropertyType(tolva_int32 in_key) override;
    const tolva_wstring& GetDataSourceName() override;
    const tolva_string& GetLocale() override;
    ILogger* GetLog() override;
    const IMetadataFilterFactory& GetMetadataFilterFactory() override;
    IEnvironment* GetParentEnvironment() override;
    const AttributeData* GetProperty(DSIConnPropertyKey in_key) override;
    tolva_uint64 GetPropertyGeneration() const override { return m_propertyGeneration.load(std::memory_order_acquire); }
    const ISqlToCBulkConverterFactory& GetSqlToCBulkConverterFactory() override;
    SqlConverterFactory& GetSqlConverterFactory() override;
    SqlDataFactory& GetSqlDataFactory() override;
    SqlDataTypeUtilities& GetSqlDataTypeUtilities() override;
    SqlTypeMetadataFactory& GetSqlTypeMetadataFactory() override;
    SqlCDataTypeUtilities& GetSqlCDataTypeUtilities() override;
    // Applies the connection's C char encoding the first time.
    SqlCTypeMetadataFactory& GetSqlCTypeMetadataFactory() override;
    TypeConversionInfo& GetTypeConversionInfo() override;
    SqlCDataPool& GetSqlCDataPool() override;
    bool IsCustomProperty(tolva_int32 in_key) override;
    // "UID" and "PWD", without regard to case.
    bool IsSensitiveAttribute(const tolva_wstring& in_key) override;
    void RegisterTransactionStateListener(ITransactionStateListener* in_listener) override;
    // The defaults again, then DoReset.
    void Reset() override;
    void Rollback() override;
    void SetCustomProperty(tolva_int32 in_key, AttributeData* in_value) override;
    // The current catalog must be valid, except while Reset runs.
    void SetProperty(DSIConnPropertyKey in_key, AttributeData* in_value) override;
    void ToNativeSQL(const tolva_wstring& in_string, tolva_wstring& out_string) override;
    void OnCancel() override;
    void ClearCancel() override;
    const ConnectionSettingInfoMap& GetConnectionSettingInfo() override;
    void SetAppDialogInfo(bool in_isDialogAllowed, SQLHWND in_parentWindow) override;

    // Owned by the connection once returned; null fails GetMetadataFilterFactory.
    virtual IMetadataFilterFactory* CreateMetadataFilterFactory();
    virtual void DoReset() = 0;
    virtual bool IsValidCatalog(const tolva_wstring& in_catalog);
    virtual bool IsDialogAllowed();
    virtual SQLHWND GetParentWindowHandle();

    // False, out untouched, when the setting is absent.
    static bool GetOptionalSetting(const tolva_wstring& in_name, const DSIConnSettingRequestMap& in_settings,
                                   const Variant** out_value);
    static const Variant& GetOptionalSettingOrDefault(const tolva_wstring& in_name,
                                                      const DSIConnSettingRequestMap& in_settings,
                                                      const Variant& in_default);
    // 28000 "DSIReqSettingNotFound" when absent.
    static const Variant& GetRequiredSetting(const tolva_wstring& in_name,
                                             const DSIConnSettingRequestMap& in_settings);
    // True when the setting is there (and not empty unless in_allowEmpty);
    // otherwise out_settings gets an entry for it and the answer is false.
    static bool VerifyRequiredSetting(const tolva_wstring& in_name, const DSIConnSettingRequestMap& in_settings,
                                      DSIConnSettingResponseMap& out_settings, bool in_allowEmpty = false);
    static bool VerifyRequiredSetting(const tolva_wstring& in_name, const DSIConnSettingRequestMap& in_settings,
                                      const std::vector<Variant>& in_values, DSIConnSettingResponseMap& out_settings,
                                      bool in_allowEmpty = false);
    static bool VerifyOptionalSetting(const tolva_wstring& in_name, const DSIConnSettingRequestMap& in_settings,
                                      DSIConnSettingResponseMap& out_settings, bool in_allowEmpty = false);
    static bool VerifyOptionalSetting(const tolva_wstring& in_name, const DSIConnSettingRequestMap& in_settings,
                                      const std::vector<Variant>& in_values, DSIConnSettingResponseMap& out_settings,
                                      bool in_allowEmpty = false);

protected:
    // The locale from the settings, once until the next Reset.
    void SetLocaleIfNeeded(const DSIConnSettingRequestMap& in_settings);
    // Keeps "DSN" and the keys of the default connection-string behaviours.
    void SetConnectionSettings(const DSIConnSettingRequestMap& in_settings);
    void SetDefaultPropertyValues();
    void ClearPropertyValues();
    // The database wide encoding's name, "_" and the default collation's name.
    void FindDefaultCollationSeq(tolva_wstring& out_collationSeq);
    bool IsBeingReset() const { return m_isBeingReset; }

    ConnectionSettingInfoMap m_settingInfo;

private:
    DSIConnection(const DSIConnection&) = delete;
    DSIConnection& operator=(const DSIConnection&) = delete;

    static bool VerifySetting(const tolva_wstring& in_name, const DSIConnSettingRequestMap& in_settings,
                              const std::vector<Variant>& in_values, DSIConnSettingResponseMap& out_settings,
                              ConnectionSettingStatus in_status, bool in_allowEmpty);
    void CreateTypeSystem();
    [[noreturn]] void ThrowCustomPropNotFound(tolva_int32 in_key);

    DSIConnSettingRequestMap m_connectionSettingsMap;
    DSIConnPropertyKeyValueMap m_connectionProperties;
    // Read by statements preparing on other threads.
    std::atomic<tolva_uint64> m_propertyGeneration{1};
    IEnvironment* m_environment;
    ITransactionStateListener* m_transactionStateListener;
    tolva_string m_locale;
    bool m_isLocaleSet;
    AutoPtr<ISqlToCBulkConverterFactory> m_sqlToCBulkConverterFactory;
    bool m_isDialogAllowed;
    SQLHWND m_windowHandle;
    IWarningListener* m_warningListener;
    CriticalSection m_criticalSection;
    AutoPtr<SqlConverterFactory> m_sqlConverterFactory;
    AutoPtr<SqlDataFactory> m_sqlDataFactory;
    AutoPtr<SqlDataTypeUtilities> m_sqlDataTypeUtilities;
    AutoPtr<SqlTypeMetadataFactory> m_sqlTypeMetadataFactory;
    AutoPtr<SqlCDataTypeUtilities> m_sqlCDataTypeUtilities;
    AutoPtr<SqlCTypeMetadataFactory> m_sqlCTypeMetadataFactory;
    AutoPtr<SqlCDataPool> m_cDataPool;
    AutoPtr<TypeConversionInfo> m_typeConversionInfo;
    AutoPtr<IMetadataFilterFactory> m_metadataFilterFactory;
    bool m_isBeingReset;
    bool m_hasSetCCharEncoding;
};

} // namespace DSI
} // namespace Tolva
