// The last index column starts with a text prefix.
#pragma once

#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "VAZAziruz/DSIExt/DSIExtColumnCondition.h"

namespace Tolva {
namespace VAZAziruz {

class DSIExtColumnPrefixCondition : public DSIExtColumnCondition
{
public:
    // An empty prefix throws SEInvalidArgumentException.
    explicit DSIExtColumnPrefixCondition(const Support::tolva_wstring& in_prefix);
    DSIExtColumnPrefixCondition(const DSIExtColumnPrefixCondition& in_other) = default;

    const DSIExtColumnPrefixCondition* GetAsColumnPrefix() const override { return this; }
    DSIExtColumnPrefixCondition* GetAsColumnPrefix() override { return this; }
    Support::AutoPtr<DSIExtColumnCondition> Clone() const override;

    const Support::tolva_wstring& GetPrefix() const { return m_prefix; }

private:
    const Support::tolva_wstring m_prefix;
};

} // namespace VAZAziruz
} // namespace Tolva
