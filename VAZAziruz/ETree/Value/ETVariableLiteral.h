// A character literal: the text as written, converted to the target's
// encoding on each read, piecewise.
#pragma once

#include "VAZAziruz/ETree/Value/ETLiteral.h"

namespace Tolva {
namespace VAZAziruz {

class ETVariableLiteral : public ETLiteral
{
public:
    explicit ETVariableLiteral(const Support::tolva_wstring& in_value) : m_value(in_value) {}

    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETVariableLiteral"); }
    bool RetrieveData(ETDataRequest& io_request) override { return io_request.SatisfyWith(m_value); }

    const Support::tolva_wstring& GetValue() const { return m_value; }

private:
    Support::tolva_wstring m_value;
};

} // namespace VAZAziruz
} // namespace Tolva
