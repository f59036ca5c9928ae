// The DSI object behind one ODBC statement handle.
#pragma once

#include "DSI/CancelFlag.h"
#include "DSI/DSIStmtPropertyKey.h"
#include "DSI/IWarningSource.h"
#include "Support/AttributeData.h"

#include <map>
#include <vector>

namespace Tolva {
namespace Support {
class ILogger;
} // namespace Support

namespace DSI {

class IBatchResult;
class IConnection;
class IDataEngine;
class InterceptingWarningListener;

// Owns its values.
typedef std::map<DSIStmtPropertyKey, AttributeData*> DSIStmtPropertyKeyValueMap;

class IStatement : public IWarningSource
{
public:
    IStatement();
    ~IStatement() override;

    virtual void ClonePropertyMap(DSIStmtPropertyKeyValueMap& io_propertyMap) = 0;
    // Owned by the caller.
    virtual IDataEngine* CreateDataEngine() = 0;
    // Runs each text on its own and collects its row count or its errors;
    // owned by the caller.
    virtual IBatchResult* ExecuteBatch(const std::vector<tolva_wstring>& in_sqlTexts);
    virtual AttributeData* GetCustomProperty(tolva_int32 in_key) = 0;
    virtual AttributeType GetCustomPropertyType(tolva_int32 in_key) = 0;
    virtual ILogger* GetLog() = 0;
    // A new value to use instead of the requested one, or null for none.
    virtual AttributeData* GetNewSimilarValue(DSIStmtPropertyKey in_key, AttributeData* in_requestedValue) = 0;
    virtual IConnection* GetParentConnection() = 0;
    // Borrowed.
    virtual const AttributeData* GetProperty(DSIStmtPropertyKey in_key) = 0;
    // Moves whenever a property's value may have changed; 0: not counted,
    // so a copy of a value is never known to be current.
    virtual tolva_uint64 GetPropertyGeneration() const { return 0; }
    virtual bool IsCustomProperty(tolva_int32 in_key) = 0;
    virtual bool IsValueSupported(DSIStmtPropertyKey in_key, AttributeData* in_value) = 0;
    virtual void NotifyCursorNameChange(const tolva_wstring& in_cursorName) = 0;
    // Take the value over.
    virtual void SetCustomProperty(tolva_int32 in_key, AttributeData* in_value) = 0;
    virtual void SetProperty(DSIStmtPropertyKey in_key, AttributeData* in_value) = 0;
    virtual void OnCancel() = 0;
    virtual void ClearCancel() = 0;

    // The statement's cancel signal (raised by SQLCancel and by its query
    // time-out), which lives as long as the statement.
    CancelFlag& GetCancelFlag() { return m_cancelFlag; }

    // The query time-out in seconds as SetProperty last stored it, so that
    // a timed call need not look the property up; false where no plain
    // number was stored (GetProperty then tells, or refuses).
    bool GetKeptQueryTimeout(tolva_uint64& out_seconds) const
    {
        out_seconds = m_queryTimeout;
        return m_isQueryTimeoutKept;
    }

protected:
    // Called by SetProperty with every value it stores for the time-out,
    // and with null when the stored values go.
    void KeepQueryTimeout(const AttributeData* in_value);

    // Made by the first batch and kept for the later ones.
    InterceptingWarningListener* m_interceptingWarningListener;

    IStatement(const IStatement&) = delete;
    IStatement& operator=(const IStatement&) = delete;

private:
    CancelFlag m_cancelFlag;
    tolva_uint64 m_queryTimeout;
    bool m_isQueryTimeoutKept;
};

} // namespace DSI
} // namespace Tolva
