// The CALL statement over its procedure operator.
#include "VAZAziruz/ETree/Statement/ETProcedureCall.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/ETNodeVisitor.h"
#include "VAZAziruz/ETree/Relational/ETProcedure.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

ETProcedureCall::ETProcedureCall(AutoPtr<ETRelationalExpr> in_procedure) : m_procedure(in_procedure)
{
    // The null test has to come first, since the second test calls through the pointer. Together
    // they let GetProcedure cast without testing the node type again.
    if (m_procedure.IsNull() || (ET_NODE_PROCEDURE != m_procedure->GetNodeType()))
    {
        SETHROW_INVALID_ARG("ETree/Statement/ETProcedureCall");
    }
}

ETProcedureCall::~ETProcedureCall()
{
}

void ETProcedureCall::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TOLVA_ASSERT(in_visitor);
    in_visitor->VisitProcedureCall(this);
}

ETNode* ETProcedureCall::GetChild(size_t in_index)
{
    if (0 != in_index)
    {
        SETHROW_INVALID_ARG("ETree/Statement/ETProcedureCall");
    }
    // The caller gets a borrowed pointer; the statement keeps ownership of the operator.
    return m_procedure.Get();
}

ETProcedure* ETProcedureCall::GetProcedure() const
{
    TOLVA_ASSERT_AS(!m_procedure.IsNull(), "!m_procedure.IsNull()");
    // The static cast is valid because the constructor accepts only ET_NODE_PROCEDURE nodes. It
    // needs the full definition of ETProcedure, which the header only declares forward.
    return static_cast<ETProcedure*>(m_procedure.Get());
}
