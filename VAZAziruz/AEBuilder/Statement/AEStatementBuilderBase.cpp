// The base of the builders of whole statements.
#include "VAZAziruz/AEBuilder/Statement/AEStatementBuilderBase.h"

#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

using namespace Tolva;
using namespace Tolva::VAZAziruz;

// The engine is borrowed: its pointer is stored as is and not deleted by this class, so the engine
// must outlive the builder.
AEStatementBuilderBase::AEStatementBuilderBase(DSIExtSqlDataEngine* in_dataEngine) : m_dataEngine(in_dataEngine)
{
    if (nullptr == in_dataEngine)
    {
        SETHROW_INVALID_ARG("AEBuilder/Statement/AEStatementBuilderBase");
    }
}
