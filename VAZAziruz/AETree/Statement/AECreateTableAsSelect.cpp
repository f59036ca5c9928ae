// CREATE TABLE ... AS SELECT: the new table's names, its column names and the query.
#include "VAZAziruz/AETree/Statement/AECreateTableAsSelect.h"

#include "VAZAziruz/AETree/AENodeVisitor.h"
#include "VAZAziruz/AETree/Statement/AECloneValidator.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Keeps the names itself and hands the query to the base class as the one child. Clone works in
// two steps: the copy constructor duplicates the node, then AECloneValidator redirects the
// references in the copy that still name the source tree.
AECreateTableAsSelect::AECreateTableAsSelect(const tolva_wstring& in_schemaName, const tolva_wstring& in_catalogName,
                                             const tolva_wstring& in_tableName,
                                             const std::vector<tolva_wstring>& in_columns,
                                             AutoPtr<AERelationalExpr> in_query)
    : AEUnaryExprT(std::move(in_query)),
      m_catalogName(in_catalogName),
      m_schemaName(in_schemaName),
      m_tableName(in_tableName),
      m_columns(in_columns)
{
}

AECreateTableAsSelect::AECreateTableAsSelect(const AECreateTableAsSelect& in_other)
    : AEUnaryExprT(in_other),
      m_catalogName(in_other.m_catalogName),
      m_schemaName(in_other.m_schemaName),
      m_tableName(in_other.m_tableName),
      m_columns(in_other.m_columns)
{
}

void AECreateTableAsSelect::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitCreateTableAsSelect(this);
}

AECreateTableAsSelect* AECreateTableAsSelect::Clone() const
{
    // The holder owns the copy while the validator runs, so a throw there frees it; Detach then
    // passes ownership to the caller.
    AutoPtr<AECreateTableAsSelect> copy(new AECreateTableAsSelect(*this));
    AECloneValidator().Validate(copy.Get());
    return copy.Detach();
}
