// The listener of one conversion: keeps a copy of the last result posted.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/IConversionListener.h"

namespace Tolva {
namespace Support {

class SingleRowConversionListener : public IConversionListener
{
public:
    SingleRowConversionListener() = default;
    SingleRowConversionListener(const SingleRowConversionListener&) = delete;
    SingleRowConversionListener& operator=(const SingleRowConversionListener&) = delete;

    void Post(const ConversionResult& in_result) override { m_result.Attach(in_result.Clone()); }

    bool HasResult() const { return !m_result.IsNull(); }
    bool HasError() const { return !m_result.IsNull() && m_result->IsError(); }
    // The held copy, now the caller's; null when nothing was posted.
    ConversionResult* Detach() { return m_result.Detach(); }

private:
    AutoPtr<ConversionResult> m_result;
};

} // namespace Support
} // namespace Tolva
