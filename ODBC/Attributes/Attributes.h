// The attribute store of a handle: typed values by attribute, the listeners
// told of each change, a recursive lock, and the conversions between the
// application's SQLPOINTER arguments and typed values.
#pragma once

#include "ODBC/Attributes/IAttributeChangedListener.h"
#include "Support/AttributeData.h"
#include "Support/IWarningListener.h"
#include "Support/PlatformAbstraction/CriticalSection.h"

#include <map>
#include <vector>

namespace Tolva {
namespace ODBC {

using namespace Tolva::Support;

// The key of the errors about attribute identifiers a store does not know.
extern const tolva_wstring OdbcErrInvalidAttrIdent;

class Attributes : public IAttributeChangedListener
{
public:
    explicit Attributes(IWarningListener* in_warningListener);
    ~Attributes() override;

    virtual void GetAttribute(SQLINTEGER in_attribute, SQLPOINTER out_value, SQLINTEGER in_bufferLength,
                              SQLINTEGER* out_stringLength) = 0;
    virtual void SetAttribute(SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_stringLength) = 0;
    virtual void UnregisterListener(IAttributeChangedListener* in_listener);

    // Once per listener.
    void RegisterListener(IAttributeChangedListener* in_listener);

    // Held by a listener that reads this store's values and then registers,
    // so that the values it read stay valid and no change falls between.
    const CriticalSection& GetCriticalSection() const { return m_criticalSection; }

    // Writes a typed value to the application's buffer; a text that does not
    // fit is cut and warned about to in_listener (01004).
    static void ExtractAttrData(IWarningListener* in_listener, const AttributeData& in_data,
                                SQLINTEGER in_bufferLength, SQLPOINTER out_value, SQLINTEGER* out_stringLength);
    // A new value read from an application argument; integers come in the
    // pointer argument itself, text as SQLWCHAR with a byte length.
    static AttributeData* MakeNewAttrData(SQLPOINTER in_value, AttributeType in_type, SQLINTEGER in_stringLength);

protected:
    void NotifyAttributeChanged(SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_stringLength);
    // Replaces and deletes an older value; takes the new one over.
    void StoreValue(SQLINTEGER in_attribute, AttributeData* in_value);
    // Null when the store holds no value.
    AttributeData* FindValue(SQLINTEGER in_attribute) const;
    IWarningListener* GetWarningListener() const { return m_warningListener; }

private:
    Attributes(const Attributes&) = delete;
    Attributes& operator=(const Attributes&) = delete;

    std::map<SQLINTEGER, AttributeData*> m_attributes;
    std::vector<IAttributeChangedListener*> m_listeners;
    IWarningListener* m_warningListener;
    CriticalSection m_criticalSection;
};

} // namespace ODBC
} // namespace Tolva
