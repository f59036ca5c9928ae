// The settings of one connect call as the ODBC layer hands them over.
#pragma once

#include "DSI/DSITypes.h"

namespace Tolva {
namespace DSI {

class ConnectionSettingsRequest
{
public:
    virtual void AddOrUpdateConnectionSetting(const tolva_wstring& in_key, const Variant& in_value) = 0;
    virtual const DSIConnSettingRequestMap& GetSettings() const = 0;
    // The odbc.ini section "ODBC"; refused unless the request has it.
    virtual const DSIConnSettingRequestMap& GetOdbcSectionSettings() const;
    virtual bool HasOdbcSettings() const;
    virtual bool IsUserInputSetting(const tolva_wstring& in_key) const = 0;
    virtual void RemoveConnectionSetting(const tolva_wstring& in_key) = 0;
    virtual bool AreSettingsModifiable() const = 0;

protected:
    // Not deleted through this type.
    ~ConnectionSettingsRequest() {}
};

} // namespace DSI
} // namespace Tolva
