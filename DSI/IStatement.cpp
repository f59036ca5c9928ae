// The DSI object behind one ODBC statement handle.
#include "DSI/IStatement.h"

#include "DSI/InterceptingWarningListener.h"

namespace Tolva {
namespace DSI {

IStatement::IStatement() : m_interceptingWarningListener(nullptr), m_queryTimeout(0), m_isQueryTimeoutKept(false)
{
}

// Only the two unsigned attribute types count as a plain number; null or another type stores 0 and
// clears the flag, so a stored time-out of 0 stays distinct from none kept.
void IStatement::KeepQueryTimeout(const AttributeData* in_value)
{
    const bool plain = (nullptr != in_value) && ((ATTR_UINT_NATIVE == in_value->GetType()) ||
                                                 (ATTR_UINT32 == in_value->GetType()));
    m_queryTimeout = plain ? in_value->GetUIntNativeValue() : 0;
    m_isQueryTimeoutKept = plain;
}

IStatement::~IStatement()
{
    // Still null when no batch ever ran, which delete accepts.
    delete m_interceptingWarningListener;
}

} // namespace DSI
} // namespace Tolva
