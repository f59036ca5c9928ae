// CREATE [UNIQUE] INDEX.
#include "VAZAziruz/AETree/Statement/AECreateIndex.h"

#include "VAZAziruz/AETree/AENodeVisitor.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Builds and copies the CREATE INDEX node: a new node and a clone both go through the constructor,
// so its null check on the table holds for both.
AECreateIndex::AECreateIndex(const tolva_wstring& in_name, const std::vector<DSIExtIndexColumn>& in_columns,
                             const tolva_wstring& in_type, bool in_isUnique, const SharedPtr<DSIExtResultSet>& in_table)
    : m_name(in_name), m_columns(in_columns), m_type(in_type), m_isUnique(in_isUnique), m_table(in_table)
{
    if (m_table.IsNull())
    {
        SETHROW_INVALID_ARG("AETree/Statement/AECreateIndex");
    }
}

void AECreateIndex::AcceptVisitor(AENodeVisitor& in_visitor)
{
    // The call picks the visitor's operation for this kind, so a walk needs no switch on
    // GetNodeType.
    in_visitor.VisitCreateIndex(this);
}

AECreateIndex* AECreateIndex::Clone() const
{
    return new AECreateIndex(m_name, m_columns, m_type, m_isUnique, m_table);
}
