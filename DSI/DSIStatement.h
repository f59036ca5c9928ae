// The default base of a data store's statement: the statement properties
// with their defaults and limits, and the checks of requested values. The
// data store supplies CreateDataEngine.
#pragma once

#include "DSI/IStatement.h"

#include <atomic>

namespace Tolva {
namespace DSI {

class DSIStatement : public IStatement
{
public:
    DSIStatement(IConnection* in_connection, bool in_initializeDefaults);
    ~DSIStatement() override;

    SharedPtr<IMessageSource> GetMessageSource() override;
    IWarningListener* GetWarningListener() override;
    void RegisterWarningListener(IWarningListener* in_warningListener) override;
    void ClonePropertyMap(DSIStmtPropertyKeyValueMap& io_propertyMap) override;
    AttributeData* GetCustomProperty(tolva_int32 in_key) override;
    AttributeType GetCustomPropertyType(tolva_int32 in_key) override;
    ILogger* GetLog() override;
    // The nearest bound for a value outside the limits, else null.
    AttributeData* GetNewSimilarValue(DSIStmtPropertyKey in_key, AttributeData* in_requestedValue) override;
    IConnection* GetParentConnection() override;
    const AttributeData* GetProperty(DSIStmtPropertyKey in_key) override;
    tolva_uint64 GetPropertyGeneration() const override { return m_propertyGeneration.load(std::memory_order_acquire); }
    bool IsCustomProperty(tolva_int32 in_key) override;
    bool IsValueSupported(DSIStmtPropertyKey in_key, AttributeData* in_value) override;
    void NotifyCursorNameChange(const tolva_wstring& in_cursorName) override;
    void SetCustomProperty(tolva_int32 in_key, AttributeData* in_value) override;
    void SetProperty(DSIStmtPropertyKey in_key, AttributeData* in_value) override;
    void OnCancel() override;
    void ClearCancel() override;

protected:
    void SetDefaultPropertyValuesAndLimitations();
    void ClearPropertyValues();

private:
    // The stored bounds of a key; false for a key that nothing bounds.
    bool ReadLimits(DSIStmtPropertyKey in_key, const AttributeData*& out_max, const AttributeData*& out_min) const;

    DSIStmtPropertyKeyValueMap m_statementProperties;
    // Read by statements preparing on other threads.
    std::atomic<tolva_uint64> m_propertyGeneration{1};
    IWarningListener* m_warningListener;
    IConnection* m_connection;
};

} // namespace DSI
} // namespace Tolva
