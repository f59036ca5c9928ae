// The SET list of UPDATE, UPSERT and the WHEN MATCHED part of MERGE: the
// clauses in the order written, each held by a counted reference.
#pragma once

#include "Support/SharedPtr.h"
#include "VAZAziruz/AETree/AENodeListT.h"
#include "VAZAziruz/AETree/Statement/AESetClause.h"

namespace Tolva {
namespace VAZAziruz {

class AESetClauseList : public AENodeListT<AENode, AESetClause, Support::SharedPtr<AESetClause> >
{
public:
    AESetClauseList() {}

    void AcceptVisitor(AENodeVisitor& in_visitor) override;
    // A clone of every clause, in order.
    AESetClauseList* Clone() const override;
    AENodeType GetNodeType() const override { return AE_NT_SETCLAUSELIST; }
    Support::tolva_wstring GetLogString() const override;
    // The same column set twice (names compared exactly) throws
    // DuplicatedUpdateColumnName naming it; then every clause is validated.
    // An empty list throws AEInvalidAetException.
    void Validate() override;
    AESetClauseList* GetAsSetClauseList() override { return this; }
    const AESetClauseList* GetAsSetClauseList() const override { return this; }

    // Each DEFAULT value takes its column's type.
    void UpdateDefaultMetadata();

private:
    AESetClauseList(const AESetClauseList& in_other) : AENodeListT(in_other) {}
};

} // namespace VAZAziruz
} // namespace Tolva
