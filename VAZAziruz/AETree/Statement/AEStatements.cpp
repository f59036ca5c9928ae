// The statements of one prepared text, in order.
#include "VAZAziruz/AETree/Statement/AEStatements.h"

#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Takes over statements in the order added and lends them out by position, counted from 0.
void AEStatements::AddStatement(AutoPtr<AEStatement> in_statement)
{
    if (in_statement.IsNull())
    {
        SETHROW_INVALID_ARG("AETree/Statement/AEStatements");
    }
    m_statements.push_back(in_statement.Get());
    // Detached only after the push: if push_back throws, the AutoPtr still owns the statement and
    // frees it.
    in_statement.Detach();
}

AEStatement* AEStatements::GetStatement(size_t in_index) const
{
    if (in_index >= m_statements.size())
    {
        TOLVA_THROW(SEInvalidArgumentException(TL_EK_INVALID_ARG, SESourcePosition("AETree/Statement/AEStatements", 37)));
    }
    return m_statements[in_index];
}
