// A named argument of a native statement's PASSING clause.
#pragma once

#include "VAZAziruz/DSIExt/DSIExtInputParameterValue.h"

namespace Tolva {
namespace VAZAziruz {

class DSIExtNamedInputParameterValue : public DSIExtInputParameterValue
{
public:
    DSIExtNamedInputParameterValue(const Support::tolva_wstring& in_name, Support::SqlTypeMetadata& in_metadata,
                                   ETValueExpr& in_valueExpr)
        : DSIExtInputParameterValue(&in_metadata, &in_valueExpr, false), m_name(in_name)
    {
    }

    const Support::tolva_wstring& GetParamName() const { return m_name; }

private:
    Support::tolva_wstring m_name;
};

} // namespace VAZAziruz
} // namespace Tolva
