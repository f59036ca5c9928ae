// A CALL's result set: the procedure's current result, forwarded.
#include "VAZAziruz/ETree/ETProcedureResult.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AETree/Statement/AEProcedureCall.h"
#include "VAZAziruz/ETree/Relational/ETProcedure.h"
#include "VAZAziruz/ETree/Statement/ETProcedureCall.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Forwards work on a CALL's result set to the result its procedure holds now. Current() is the
// gate: it runs the call again when the procedure is closed or holds another call's run and renews
// the stored pointer, so members should go through it and not use m_procedureResult directly.
// CloseCursor is the exception, since it must not start a run merely to close it.
ETProcedureResult::ETProcedureResult(AutoPtr<AEProcedureCall> in_procedureCall,
                                     SharedPtr<ETProcedureCall> in_materializedCall)
    : m_procedureCall(in_procedureCall), m_materializedProcedureCall(in_materializedCall), m_procedureResult(nullptr),
      m_cursorType(DSI_FORWARD_ONLY)
{
    TOLVA_ASSERT_AS(!m_procedureCall.IsNull(), "!m_procedureCall.IsNull()");
    TOLVA_ASSERT_AS(!m_materializedProcedureCall.IsNull() && m_materializedProcedureCall->GetProcedure() &&
                        m_materializedProcedureCall->GetProcedure()->IsOpen(),
                    "!m_materializedProcedureCall.IsNull() && m_materializedProcedureCall->GetProcedure() && "
                    "m_materializedProcedureCall->GetProcedure()->IsOpen()");
    m_procedureResult = m_materializedProcedureCall->GetProcedure()->GetCurrentResult();
    TOLVA_ASSERT_AS(m_procedureResult && (RESULT_SET == m_procedureResult->GetResultType()),
                    "m_procedureResult && (RESULT_SET == m_procedureResult->GetResultType())");
}

ETProcedureResult::~ETProcedureResult()
{
    // The execution tree goes before the statement copy it was built from, whatever order the
    // members are declared in.
    m_materializedProcedureCall.Reset();
    m_procedureCall.Clear();
}

const ExecutedSQLInfo& ETProcedureResult::GetExecutedSQLInfo()
{
    return ExecutedSQLInfo::CALL;
}

IResult& ETProcedureResult::Current()
{
    ETProcedure* procedure = m_materializedProcedureCall->GetProcedure();
    if (!procedure->IsOpen())
    {
        // A new run brings a new result, so the pointer and the cursor type are both set again.
        procedure->Open(ETRelationalExpr::Context(m_cursorType));
        m_procedureResult = procedure->GetCurrentResult();
        m_procedureResult->SetCursorType(m_cursorType);
    }
    else if (!procedure->HoldsLatestRun())
    {
        // The procedure is open, but another call ran it last, so it is reset rather than opened.
        procedure->Reset();
        m_procedureResult = procedure->GetCurrentResult();
        m_procedureResult->SetCursorType(m_cursorType);
    }
    return *m_procedureResult;
}

void ETProcedureResult::SetCursorType(DSICursorType in_cursorType)
{
    // Stored first, so that a run started by Current() already opens with the new type.
    m_cursorType = in_cursorType;
    Current().SetCursorType(in_cursorType);
}

void ETProcedureResult::CloseCursor()
{
    ETProcedure* procedure = m_materializedProcedureCall->GetProcedure();
    // After another call's run the stored pointer may refer to a result the procedure no longer
    // keeps, so it is left alone.
    if (procedure->HoldsLatestRun())
    {
        m_procedureResult->CloseCursor();
    }
    procedure->Close();
}

bool ETProcedureResult::RetrieveData(tolva_uint16 in_column, SqlData* io_data, tolva_signed_native in_offset,
                                     tolva_signed_native in_maxSize)
{
    return Current().RetrieveData(in_column, io_data, in_offset, in_maxSize);
}

ICellmark* ETProcedureResult::MarkCell(tolva_uint16 in_column)
{
    return Current().MarkCell(in_column);
}

bool ETProcedureResult::HasRowCount()
{
    // Even this question runs the call again if the procedure was closed.
    return Current().HasRowCount();
}

bool ETProcedureResult::GetRowCount(tolva_uint64& out_rowCount)
{
    return Current().GetRowCount(out_rowCount);
}

IColumns* ETProcedureResult::GetSelectColumns()
{
    return Current().GetSelectColumns();
}

bool ETProcedureResult::Move(DSIDirection in_direction, tolva_signed_native in_offset)
{
    return Current().Move(in_direction, in_offset);
}

bool ETProcedureResult::GetDataNeeded(tolva_uint16 in_column)
{
    return Current().GetDataNeeded(in_column);
}

void ETProcedureResult::SetDataNeeded(tolva_uint16 in_column, bool in_dataNeeded)
{
    Current().SetDataNeeded(in_column, in_dataNeeded);
}
