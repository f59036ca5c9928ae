// A parse that failed on the statement.
#include "VAZAziruz/Parser/PSParserException.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Passes the key and the diagnostic state on to the base class and keeps its own copy of the error
// information, so a handler can still read it after the parse's objects are gone.
PSParserException::PSParserException(const tolva_wstring& in_msgKey, const PSErrorInfo& in_errorInfo)
    : SEVazAziruzException(DIAG_GENERAL_ERROR, in_msgKey), m_errorInfo(in_errorInfo)
{
}

PSParserException::PSParserException(const tolva_wstring& in_msgKey, const std::vector<tolva_wstring>& in_msgParams,
                                     const PSErrorInfo& in_errorInfo)
    : SEVazAziruzException(DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, in_msgKey, in_msgParams), m_errorInfo(in_errorInfo)
{
}
