// A parser connection with the data store interface's defaults (no limits
// but an identifier length of 255, no reserved keywords, no return escapes)
// that tests, the fuzz target and the timing program adjust as they need.
#pragma once

#include "VAZAziruz/Parser/IParserConnection.h"

#include <map>
#include <memory>

namespace Tolva {
namespace VAZAziruz {

class PSTestConnection : public IParserConnection
{
public:
    PSTestConnection();
    ~PSTestConnection() override;

    const Support::AttributeData* GetProperty(PSConnectionProperty in_key) override;
    Support::SharedPtr<Support::IMessageSource> GetMessageSource() override { return m_messageSource; }
    tolva_string GetLocale() override { return "en-US"; }

    // Sets a limit in the property's own width.
    void SetLimit(PSConnectionProperty in_key, tolva_uint32 in_value);
    void SetKeywords(const Support::tolva_wstring& in_keywords);
    void SetMessageSource(Support::SharedPtr<Support::IMessageSource> in_messageSource)
    {
        m_messageSource = in_messageSource;
    }

private:
    std::map<PSConnectionProperty, std::unique_ptr<Support::AttributeData>> m_properties;
    Support::SharedPtr<Support::IMessageSource> m_messageSource;
};

} // namespace VAZAziruz
} // namespace Tolva
