// The stored-procedure operator: parameter values built from the call's
// arguments, the procedure run, its current result read as rows.
#include "VAZAziruz/ETree/Relational/ETProcedure.h"

#include "DSI/IColumns.h"
#include "DSI/IResult.h"
#include "DSI/IResults.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "VAZAziruz/DSIExt/DSIExtParameterValue.h"
#include "VAZAziruz/DSIExt/DSIExtProcedure.h"
#include "VAZAziruz/DSIExt/SELogicErrorException.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/ETNodeVisitor.h"
#include "VAZAziruz/ETree/Value/ETParameter.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Maps the arguments of a call onto a procedure's parameters, runs it and reads rows from its
// current result. Open and Reset both go through Execute, which builds a fresh value list, runs
// the procedure and keeps a raw pointer to the result. The procedure is shared, so the count saved
// in m_run tells whether its latest run is still this operator's. Metadata calls and row calls
// check the same pointer but throw different exceptions when it is null.
const char* const ET_PROCEDURE_UNIT = "ETree/Relational/ETProcedure";

[[noreturn]] void ThrowNoResult(int in_line)
{
    TOLVA_THROW(SELogicErrorException(SE_EK_LOGIC_ERROR, SESourcePosition(ET_PROCEDURE_UNIT, in_line)));
}

// Whether the argument asks for the parameter's default: DEFAULT, or a
// marker bound to the default.
// DEFAULT, or a marker bound to take the default, also under the
// conversion to its parameter's type.
bool IsDefaultArgument(ETValueExpr* in_argument)
{
    const ETNodeType type = in_argument->GetNodeType();
    if (ET_NODE_DEFAULT == type)
    {
        return true;
    }
    if ((ET_NODE_CONVERT == type) && (1 == in_argument->GetChildCount()))
    {
        ETNode* operand = in_argument->GetChild(0);
        // The operand must be a value expression before the cast, which checks nothing itself.
        return (nullptr != operand) && operand->IsValueExpr() &&
               IsDefaultArgument(static_cast<ETValueExpr*>(operand));
    }
    return (ET_NODE_PARAMETER == type) && static_cast<ETParameter*>(in_argument)->IsDefaultValue();
}

} // namespace

ETProcedure::ETProcedure(DSIExtProcedure* in_procedure, const std::vector<SqlTypeMetadata*>& in_argumentTypes,
                         AutoPtr<ETValueList> in_arguments, bool in_hasReturnMarker)
    : ETUnaryExprT(in_arguments), m_procedure(in_procedure), m_argumentTypes(in_argumentTypes),
      m_currentResult(nullptr), m_run(0), m_isOpen(false), m_hasReturnMarker(in_hasReturnMarker)
{
    if (m_procedure.IsNull())
    {
        SETHROW_INVALID_ARG(ET_PROCEDURE_UNIT);
    }
}

ETProcedure::~ETProcedure()
{
}

void ETProcedure::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TOLVA_ASSERT(in_visitor);
    in_visitor->VisitProcedure(this);
}

tolva_wstring ETProcedure::GetLogString() const
{
    tolva_wstring catalog, schema, name;
    m_procedure->GetCatalogName(catalog);
    m_procedure->GetSchemaName(schema);
    m_procedure->GetProcedureName(name);
    // Catalog and schema are optional and are left out with their dots when empty; the name is
    // required.
    TOLVA_ASSERT_AS(!name.IsEmpty(), "tmpStr.GetLength() > 0");
    std::string text = "ETProcedure: ";
    if (!catalog.IsEmpty())
    {
        text += catalog.GetAsUTF8() + ".";
    }
    if (!schema.IsEmpty())
    {
        text += schema.GetAsUTF8() + ".";
    }
    return tolva_wstring::CreateFromUTF8(text + name.GetAsUTF8());
}

void ETProcedure::Execute()
{
    const size_t arguments = m_operand->GetChildCount();
    const bool returnsValue = m_procedure->HasReturnValue();
    std::vector<DSIExtParameterValue> values;
    // The parameter argument 0 goes to.
    size_t firstParameter = 0;
    size_t firstArgument = 0;
    // When marker and return value are both present or both absent, arguments and parameters line
    // up from 0 and neither branch is needed.
    if (!m_hasReturnMarker && returnsValue)
    {
        // The return value takes no argument: a slot of its own.
        if (m_argumentTypes.empty())
        {
            SETHROW_INVALID_OPR(ET_PROCEDURE_UNIT, "Execute");
        }
        // Slot 0 has no expression and is flagged as default, which keeps the later values at
        // their parameters' positions.
        values.emplace_back(m_argumentTypes[0], nullptr, true);
        firstParameter = 1;
    }
    else if (m_hasReturnMarker && !returnsValue)
    {
        // The marker receives nothing from the procedure: NULL.
        if ((0 == arguments) || (ET_NODE_PARAMETER != m_operand->GetItem(0)->GetNodeType()))
        {
            SETHROW_INVALID_OPR(ET_PROCEDURE_UNIT, "Execute");
        }
        SqlData* output = static_cast<ETParameter*>(m_operand->GetItem(0))->GetOutputData();
        if (nullptr != output)
        {
            output->SetNull(true);
        }
        firstParameter = 1;
        firstArgument = 1;
    }
    for (size_t parameter = firstParameter; parameter < m_argumentTypes.size(); ++parameter)
    {
        // For a return value without a marker, firstParameter is 1 and firstArgument 0, so
        // parameter 1 takes argument 0 and parameter 2 takes argument 1.
        const size_t argument = parameter - firstParameter + firstArgument;
        if (argument >= arguments)
        {
            // Not given in the call: the parameter's default.
            values.emplace_back(m_argumentTypes[parameter], nullptr, true);
            continue;
        }
        ETValueExpr* value = m_operand->GetItem(argument);
        values.emplace_back(m_argumentTypes[parameter], value, IsDefaultArgument(value));
    }
    // Cleared before the run, so that an exception cannot leave a pointer to the previous run's
    // result.
    m_currentResult = nullptr;
    m_procedure->Execute(&values);
    // Close and HoldsLatestRun compare this number with the procedure's count to detect a later
    // run by another operator.
    m_run = m_procedure->CountExecution();
    IResults* results = m_procedure->GetResults();
    // A procedure without results leaves the pointer null. The run still succeeds, and only asking
    // for rows or columns throws.
    m_currentResult = (nullptr == results) ? nullptr : results->GetCurrentResult();
}

void ETProcedure::Open(const Context&)
{
    // An open operator returns without running the procedure again, so its effects are not
    // repeated.
    if (m_isOpen)
    {
        return;
    }
    m_operand->Open();
    try
    {
        Execute();
    }
    catch (...)
    {
        // m_isOpen is still false here, so Close would return early and never close the arguments;
        // it has to be done on this path.
        m_operand->Close();
        throw;
    }
    m_isOpen = true;
}

void ETProcedure::Reset()
{
    // The arguments go back to their start before Execute hands them to the new run. If that run
    // throws, the operator stays open without a current result.
    m_operand->Reset();
    Execute();
}

void ETProcedure::Close()
{
    if (!m_isOpen)
    {
        return;
    }
    m_operand->Close();
    m_isOpen = false;
    m_currentResult = nullptr;
    // Another operator's run owns the procedure's results now.
    if (m_run == m_procedure->GetExecutionCount())
    {
        m_procedure->Close();
    }
}

// The pointer is borrowed from the procedure's results; it is replaced by the next Execute and
// dropped by Close.
IResult* ETProcedure::GetCurrentResult() const
{
    if (nullptr == m_currentResult)
    {
        ThrowNoResult(__LINE__);
    }
    return m_currentResult;
}

// Serves the row calls, naming the calling operation in the exception.
IResult& ETProcedure::ResultFor(const char* in_operation) const
{
    if (nullptr == m_currentResult)
    {
        SETHROW_INVALID_OPR(ET_PROCEDURE_UNIT, in_operation);
    }
    return *m_currentResult;
}

tolva_uint16 ETProcedure::GetColumnCount()
{
    IColumns* columns = GetCurrentResult()->GetSelectColumns();
    // A result without a column list counts as having no columns.
    return (nullptr == columns) ? 0 : columns->GetColumnCount();
}

bool ETProcedure::GetDataNeeded(tolva_uint16 in_column)
{
    return GetCurrentResult()->GetDataNeeded(in_column);
}

bool ETProcedure::GetRowCount(tolva_uint64& out_rowCount)
{
    return GetCurrentResult()->GetRowCount(out_rowCount);
}

bool ETProcedure::RetrieveData(tolva_uint16 in_column, ETDataRequest& io_request)
{
    return ResultFor("RetrieveData")
        .RetrieveData(in_column, io_request.GetSqlData(), io_request.GetOffset(), io_request.GetMaxSize());
}

bool ETProcedure::MarkCell(tolva_uint16 in_column)
{
    return nullptr != ResultFor("MarkCell").MarkCell(in_column);
}

bool ETProcedure::DoMove(const ETMoveRequest& in_request)
{
    return ResultFor("DoMove").Move(in_request.GetDirection(), static_cast<tolva_signed_native>(in_request.GetOffset()));
}
