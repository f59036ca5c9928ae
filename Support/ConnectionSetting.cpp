// One keyword of a browse-connect exchange: its label, its value or list of choices, and whether it is required.
#include "Support/ConnectionSetting.h"

using namespace Tolva;
using namespace Tolva::Support;

// Filters values before storing them: nulls, and extra values for a processed setting, are dropped
// without an error, so the status has to be set before the values.
ConnectionSetting::ConnectionSetting() : m_status(SETTING_OPTIONAL), m_allowsEmpty(true) {}

ConnectionSetting::ConnectionSetting(ConnectionSettingStatus in_status) : m_status(in_status), m_allowsEmpty(true) {}

ConnectionSetting::ConnectionSetting(const ConnectionSetting& in_other)
    : m_label(in_other.m_label),
      m_values(in_other.m_values),
      m_status(in_other.m_status),
      m_allowsEmpty(in_other.m_allowsEmpty)
{
}

ConnectionSetting& ConnectionSetting::operator=(const ConnectionSetting& in_other)
{
    m_label = in_other.m_label;
    m_status = in_other.m_status;
    m_values = in_other.m_values;
    return *this;
}

void ConnectionSetting::SetValues(std::vector<Variant>& in_values)
{
    if (in_values.empty())
    {
        return;
    }
    // The whole list is checked before anything is stored, so one null value leaves the earlier
    // values untouched instead of half replaced.
    for (const Variant& value : in_values)
    {
        if (Variant::TYPE_NULL == value.GetValueType())
        {
            return;
        }
    }
    if (IsProcessed() && (1 != in_values.size()))
    {
        return;
    }
    m_values = in_values;
}

void ConnectionSetting::InsertValue(const Variant& in_value)
{
    if (Variant::TYPE_NULL == in_value.GetValueType())
    {
        return;
    }
    // A processed setting that is still empty takes one value; later ones are dropped.
    if (IsProcessed() && !m_values.empty())
    {
        return;
    }
    m_values.push_back(in_value);
}
