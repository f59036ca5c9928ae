// One keyword of a browse-connect exchange: its label, its value or list of
// choices, and whether it is required, optional or already processed.
#pragma once

#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "Support/Variant.h"

#include <map>
#include <vector>

namespace Tolva {
namespace Support {

enum ConnectionSettingStatus : int
{
    SETTING_OPTIONAL = 0,
    SETTING_REQUIRED = 1,
    SETTING_PROCESSED = 2
};

class ConnectionSetting
{
public:
    ConnectionSetting();
    explicit ConnectionSetting(ConnectionSettingStatus in_status);
    ConnectionSetting(const ConnectionSetting& in_other);
    // Leaves this setting's allows-empty flag as it was.
    ConnectionSetting& operator=(const ConnectionSetting& in_other);

    bool IsOptional() const { return SETTING_OPTIONAL == m_status; }
    bool IsRequired() const { return SETTING_REQUIRED == m_status; }
    bool IsProcessed() const { return SETTING_PROCESSED == m_status; }
    ConnectionSettingStatus GetStatus() const { return m_status; }
    void SetStatus(ConnectionSettingStatus in_status) { m_status = in_status; }

    void GetLabel(tolva_wstring& out_label) const { out_label = m_label; }
    const tolva_wstring& GetLabel() const { return m_label; }
    void SetLabel(const tolva_wstring& in_label) { m_label = in_label; }

    const std::vector<Variant>& GetValues() const { return m_values; }
    // Ignored when in_values is empty or holds a null value, and for a
    // processed setting unless it is exactly one value.
    void SetValues(std::vector<Variant>& in_values);
    // A null value is ignored; a processed setting keeps its first value.
    void InsertValue(const Variant& in_value);

    bool AllowsEmpty() const { return m_allowsEmpty; }
    void SetAllowEmpty(bool in_allowsEmpty) { m_allowsEmpty = in_allowsEmpty; }

private:
    tolva_wstring m_label;
    std::vector<Variant> m_values;
    ConnectionSettingStatus m_status;
    bool m_allowsEmpty;
};

typedef std::map<tolva_wstring, ConnectionSetting, tolva_wstring::CaseInsensitiveComparator> ResponseMap;

} // namespace Support
} // namespace Tolva
