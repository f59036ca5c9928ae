// A parse that failed on the statement: with parameters (the message and the
// marked statement text) a syntax error, SQLSTATE 42000; without them a
// general error, SQLSTATE HY000. It carries the parse's error information.
#pragma once

#include "VAZAziruz/DSIExt/SEVazAziruzException.h"
#include "VAZAziruz/Parser/PSErrorInfo.h"

namespace Tolva {
namespace VAZAziruz {

class PSParserException : public SEVazAziruzException
{
public:
    PSParserException(const Support::tolva_wstring& in_msgKey, const PSErrorInfo& in_errorInfo);
    PSParserException(const Support::tolva_wstring& in_msgKey, const std::vector<Support::tolva_wstring>& in_msgParams,
                      const PSErrorInfo& in_errorInfo);

    const PSErrorInfo& GetErrorInfo() const { return m_errorInfo; }

private:
    PSErrorInfo m_errorInfo;
};

} // namespace VAZAziruz
} // namespace Tolva
