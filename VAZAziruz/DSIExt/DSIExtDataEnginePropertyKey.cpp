// The data-engine properties: the per-statement switches of parsing, optimisation, logging and execution.
#include "VAZAziruz/DSIExt/DSIExtDataEnginePropertyKey.h"

#include "Support/TolvaAbort.h"

using namespace Tolva::Support;

namespace Tolva {
namespace VAZAziruz {

namespace {

const tolva_int32 s_lastDataEngineProperty = 18;

// The defaults of the "Y"/"N" switches by key; the log mask is numeric.
bool DataEnginePropertyDefaultIsSet(DSIExtDataEnginePropertyKey in_key)
{
    switch (in_key)
    {
        case DSIEXT_DATAENGINE_PROP_OPTIMIZE:
        case DSIEXT_DATAENGINE_PROP_UNIQUE_GROUPING_EXPRS:
        case DSIEXT_DATAENGINE_PROP_TABLE_PUSHDOWN_OPTION:
        case DSIEXT_DATAENGINE_PROP_WIDEN_INSERT_PARAMS: return true;
        default: return false;
    }
}

// The switches' two texts, made once: every statement's engine reads and
// sets a dozen of them.
const tolva_wstring& SwitchText(bool in_set)
{
    static const tolva_wstring s_yes(L"Y");
    static const tolva_wstring s_no(L"N");
    return in_set ? s_yes : s_no;
}

} // namespace

bool IsValidDataEngineProperty(tolva_int32 in_key)
{
    return (0 <= in_key) && (in_key <= s_lastDataEngineProperty) && (1 != in_key) && ((in_key < 12) || (in_key > 16));
}

const std::vector<DSIExtDataEnginePropertyKey>& GetAllDataEngineProperties()
{
    static const std::vector<DSIExtDataEnginePropertyKey> s_keys = [] {
        std::vector<DSIExtDataEnginePropertyKey> keys;
        for (tolva_int32 key = 0; key <= s_lastDataEngineProperty; ++key)
        {
            if (IsValidDataEngineProperty(key))
            {
                keys.push_back(key);
            }
        }
        return keys;
    }();
    return s_keys;
}

AttributeData* MakeDefaultDataEnginePropertyValue(DSIExtDataEnginePropertyKey in_key)
{
    TOLVA_ASSERT(IsValidDataEngineProperty(in_key));
    if (DSIEXT_DATAENGINE_PROP_AETREE_LOG_MASK == in_key)
    {
        return AttributeData::MakeNewUInt32AttributeData(0);
    }
    return AttributeData::MakeNewWStringAttributeData(SwitchText(DataEnginePropertyDefaultIsSet(in_key)));
}

bool DSIExtIsPropertySet(const AttributeData* in_value)
{
    if ((nullptr == in_value) || (ATTR_WSTRING != in_value->GetType()))
    {
        return false;
    }
    const tolva_wstring* text = in_value->GetWStringValue();
    return (nullptr != text) && (*text == SwitchText(true));
}

} // namespace VAZAziruz
} // namespace Tolva
