// A DSI column that forwards every question to an output column of a query operation, which it does not own.
#include "VAZAziruz/AETree/AEColumnHolder.h"

#include "DSI/Client/ICollation.h"
#include "Support/TolvaAbort.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::VAZAziruz;

AEColumnHolder::AEColumnHolder(IColumn* in_column) : m_column(in_column)
{
    TOLVA_ASSERT(in_column);
}

void AEColumnHolder::Reset(IColumn* in_column)
{
    TOLVA_ASSERT(in_column);
    m_column = in_column;
}
