// An indexable LIKE prefix: a column of one relation starts with literal text.
#pragma once

#include "VAZAziruz/DSIExt/AEIndexablePredicate.h"

namespace Tolva {
namespace VAZAziruz {

// column LIKE 'prefix...': the literal text before the pattern's first
// wildcard, escapes removed.
class AEPrefixPredicate : public AEIndexablePredicate
{
public:
    // An empty prefix throws SEInvalidArgumentException. in_isPrefixOnly:
    // the pattern is the prefix followed by "%" only.
    AEPrefixPredicate(AEBooleanExpr* in_parent, AERelationalExpr* in_relation, tolva_uint16 in_column,
                      const Support::tolva_wstring& in_prefix, bool in_isPrefixOnly);

    const AEPrefixPredicate* GetAsPrefixPredicate() const override { return this; }
    using AEIndexablePredicate::GetAsPrefixPredicate;
    bool IsLessSelectiveThanParentBoolExprs() const override { return !m_isPrefixOnly; }
    const Support::tolva_wstring& GetPrefix() const { return m_prefix; }

private:
    Support::tolva_wstring m_prefix;
    bool m_isPrefixOnly;
};

} // namespace VAZAziruz
} // namespace Tolva
