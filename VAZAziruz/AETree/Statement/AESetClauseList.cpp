// The SET list of UPDATE, UPSERT and the WHEN MATCHED part of MERGE.
#include "VAZAziruz/AETree/Statement/AESetClauseList.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AEBuilder/AEInvalidAetException.h"
#include "VAZAziruz/AETree/AENodeVisitor.h"
#include "VAZAziruz/AETree/Statement/AEInsertValueTyping.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"

#include <set>

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

void AESetClauseList::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitSetClauseList(this);
}

AESetClauseList* AESetClauseList::Clone() const
{
    return new AESetClauseList(*this);
}

tolva_wstring AESetClauseList::GetLogString() const
{
    return tolva_wstring(L"AESetClauseList");
}

void AESetClauseList::Validate()
{
    // An UPDATE with nothing to set is a malformed tree, not a user's SQL error, hence the
    // different exception.
    if (m_nodes.empty())
    {
        AETHROW_INVALID_AET("AETree/Statement/AESetClauseList");
    }
    std::set<tolva_wstring> names;
    for (const SharedPtr<AESetClause>& clause : m_nodes)
    {
        tolva_wstring name;
        clause->GetColumn()->GetName(name);
        // insert reports false when the name is already in the set. For SET a = 1, b = 2, a = 3
        // the third clause fails and the error names a.
        if (!names.insert(name).second)
        {
            TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_DUPLICATED_UPDATE_COL_NAME),
                                            std::vector<tolva_wstring>(1, name)));
        }
    }
    // The base validates the clauses last, so a repeated column is reported ahead of a fault
    // inside a clause.
    AENodeListT::Validate();
}

void AESetClauseList::UpdateDefaultMetadata()
{
    for (const SharedPtr<AESetClause>& clause : m_nodes)
    {
        // AESearchedSetStatement calls this from its constructor, without a Validate first, so
        // each clause is checked here. An empty list passes through untouched.
        TOLVA_ASSERT_AS(!clause.IsNull() && (2 == clause->GetChildCount()), "setClause && 2 == setClause->GetChildCount()");
        AEValueExpr& value = *clause->GetValue();
        if (AE_NT_VX_DEFAULT == value.GetNodeType())
        {
            // DEFAULT says nothing about its own type, so the column being set supplies it. Other
            // values are left alone.
            AEInsertValueTyping::TypeDefault(value, clause->GetColumn()->GetMetadata());
        }
    }
}
