// The DSI object behind one ODBC statement handle.
#include "DSI/IStatement.h"

#include "DSI/InterceptingWarningListener.h"

namespace Tolva {
namespace DSI {

IStatement::IStatement() : m_interceptingWarningListener(nullptr)
{
}

IStatement::~IStatement()
{
    delete m_interceptingWarningListener;
}

} // namespace DSI
} // namespace Tolva
