// The relation of a native query.
#include "VAZAziruz/ETree/Relational/ETNativeRelationalExpr.h"

#include "DSI/IColumn.h"
#include "DSI/IColumns.h"
#include "Support/TolvaAbort.h"
#include "VAZAziruz/AETree/Relational/AENativeRelationalExpr.h"
#include "VAZAziruz/DSIExt/DSIExtNamedInputParameterValue.h"
#include "VAZAziruz/DSIExt/DSIExtNativeResultSet.h"
#include "VAZAziruz/DSIExt/DSIExtResultSet.h"
#include "VAZAziruz/DSIExt/SELogicErrorException.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/ETNodeVisitor.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Runs a native query through the result set held by the algebraic node and forwards row access to
// the result it gives. Open opens the parameter list, Execute pairs names, types and values and
// checks the result, and Close releases both. A non-null m_result is the sole mark of the open
// state, so every path that fails or closes must clear it. Two accessors guard it and differ in
// the exception a closed operator raises.
const char* const ET_NATIVE_UNIT = "ETree/Relational/ETNativeRelationalExpr";

[[noreturn]] void ThrowLogicError(int in_line)
{
    TOLVA_THROW(SELogicErrorException(SE_EK_LOGIC_ERROR, SESourcePosition(ET_NATIVE_UNIT, in_line)));
}

} // namespace

ETNativeRelationalExpr::ETNativeRelationalExpr(AENativeRelationalExpr& in_node, AutoPtr<ETValueList> in_params)
    : m_node(in_node), m_params(in_params), m_bookmarkSize(0)
{
    // Execute walks names and types by one index, so the two counts must agree before anything
    // runs.
    if (m_params.IsNull() || (m_node.GetParamNames().size() != m_node.GetParamMetadata().size()))
    {
        SETHROW_INVALID_ARG(ET_NATIVE_UNIT);
    }
    // Taken before any execution, so the size can be reported while closed; Execute holds each
    // result to it.
    m_bookmarkSize = m_node.GetNativeResultSet()->GetBookmarkSize();
    for (tolva_uint16 c = 0; c < m_node.GetColumnCount(); ++c)
    {
        // One null entry per declared column, which means no conversion is expected until
        // UpdateColMetadata hands the list to the native result set.
        m_expected.push_back(nullptr);
    }
}

ETNativeRelationalExpr::~ETNativeRelationalExpr()
{
}

void ETNativeRelationalExpr::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TOLVA_ASSERT(in_visitor);
    in_visitor->VisitNativeRelationalExpr(this);
}

ETNode* ETNativeRelationalExpr::GetChild(size_t in_index)
{
    if (0 != in_index)
    {
        SETHROW_INVALID_ARG(ET_NATIVE_UNIT);
    }
    return m_params.Get();
}

bool ETNativeRelationalExpr::UpdateColMetadata()
{
    // The declared types in column order; the pointers are borrowed from the node's columns.
    std::vector<SqlTypeMetadata*> types;
    for (tolva_uint16 c = 0; c < m_node.GetColumnCount(); ++c)
    {
        types.push_back(m_node.GetColumn(c)->GetMetadata());
    }
    return m_node.GetNativeResultSet()->UpdateColumnMetadata(types, m_expected);
}

void ETNativeRelationalExpr::Open(const Context& in_context)
{
    // A second Open without a Close would replace a live result, so it is refused before the
    // parameters are touched.
    if (!m_result.IsNull())
    {
        ThrowLogicError(__LINE__);
    }
    // The parameters must be open before Execute, which passes their expressions on as the values
    // of the query.
    m_params->Open();
    try
    {
        Execute();
        if (m_result.IsNull())
        {
            ThrowLogicError(__LINE__);
        }
        m_result->SetCursorType(in_context.GetCursorType());
    }
    catch (...)
    {
        // SetCursorType can throw after Execute has stored a result. Clearing it keeps IsOpen
        // false, and closing the list undoes the step above, so a later Open starts afresh.
        m_result.Reset();
        m_params->Close();
        throw;
    }
}

void ETNativeRelationalExpr::Execute()
{
    TOLVA_ASSERT_AS(!m_params.IsNull(), "!m_params.IsNull()");
    const std::vector<tolva_wstring>& names = m_node.GetParamNames();
    AutoVector<SqlTypeMetadata>& types = m_node.GetParamMetadata();
    std::vector<DSIExtNamedInputParameterValue> values;
    values.reserve(names.size());
    for (size_t i = 0; i < names.size(); ++i)
    {
        TOLVA_ASSERT(i < m_params->GetChildCount());
        // Name, type and expression i belong together. The type and the expression are passed by
        // reference from the node and the list.
        values.emplace_back(names[i], *types[i], *m_params->GetItem(i));
    }
    m_result.Reset();
    m_result = m_node.GetNativeResultSet()->Execute(values);
    // A different bookmark size would contradict what GetBookmarkSize already reported, and too
    // few columns would leave declared ones without data. Extra columns are accepted. The null
    // test comes first because the others dereference the result.
    if (m_result.IsNull() || (m_result->GetBookmarkSize() != m_bookmarkSize) ||
        (m_result->GetSelectColumns()->GetColumnCount() < m_node.GetColumnCount()))
    {
        m_result.Reset();
        ThrowLogicError(__LINE__);
    }
    // Every declared column is read: nothing above marks the node's columns
    // as needed, so its own flags would tell the store to skip them all.
    // The result's further columns are not needed.
    const tolva_uint16 resultColumns = m_result->GetSelectColumns()->GetColumnCount();
    for (tolva_uint16 c = 0; c < resultColumns; ++c)
    {
        // With 3 declared columns and 5 in the result, columns 0 to 2 are marked as needed, 3 and
        // 4 as not needed.
        m_result->SetDataNeeded(c, c < m_node.GetColumnCount());
    }
}

void ETNativeRelationalExpr::Close()
{
    // Makes a repeated Close harmless, and also one after a failed Open, which has closed the
    // parameters itself.
    if (m_result.IsNull())
    {
        return;
    }
    m_params->Close();
    m_result->CloseCursor();
    m_result.Reset();
}

// Used by moves and cell access, where a closed operator counts as an invalid operation and the
// exception names the method called.
DSIExtResultSet& ETNativeRelationalExpr::Result(const char* in_operation)
{
    if (m_result.IsNull())
    {
        SETHROW_INVALID_OPR(ET_NATIVE_UNIT, in_operation);
    }
    return *m_result;
}

// Used by Reset, bookmarks and the offset query. The caller passes its own line so that the error
// points there and not at this helper.
DSIExtResultSet& ETNativeRelationalExpr::ResultOrLogicError(int in_line)
{
    if (m_result.IsNull())
    {
        ThrowLogicError(in_line);
    }
    return *m_result;
}

void ETNativeRelationalExpr::Reset()
{
    // Checked first, so a closed operator throws before its parameters are reset. Execute is not
    // called again: the result obtained at Open is rewound.
    DSIExtResultSet& result = ResultOrLogicError(__LINE__);
    m_params->Reset();
    result.Reset();
}

IColumn* ETNativeRelationalExpr::GetColumn(tolva_uint16 in_column)
{
    return m_node.GetColumn(in_column);
}

tolva_uint16 ETNativeRelationalExpr::GetColumnCount()
{
    return m_node.GetColumnCount();
}

bool ETNativeRelationalExpr::GetRowCount(tolva_uint64& out_rowCount)
{
    return !m_result.IsNull() && m_result->GetRowCount(out_rowCount);
}

bool ETNativeRelationalExpr::IsOffsetSupported()
{
    return ResultOrLogicError(__LINE__).IsOffsetSupported();
}

bool ETNativeRelationalExpr::RetrieveData(tolva_uint16 in_column, ETDataRequest& io_request)
{
    return Result("RetrieveData").RetrieveData(in_column, io_request.GetSqlData(), io_request.GetOffset(),
                                               io_request.GetMaxSize());
}

bool ETNativeRelationalExpr::MarkCell(tolva_uint16 in_column)
{
    // The result set answers with a pointer, and null becomes false.
    return nullptr != Result("MarkCell").MarkCell(in_column);
}

bool ETNativeRelationalExpr::DoMove(const ETMoveRequest& in_request)
{
    return Result("DoMove").Move(in_request.GetDirection(), static_cast<tolva_signed_native>(in_request.GetOffset()));
}

void ETNativeRelationalExpr::GetBookmark(tolva_byte* out_bookmark)
{
    ResultOrLogicError(__LINE__).GetBookmark(out_bookmark);
}

bool ETNativeRelationalExpr::GotoBookmark(const tolva_byte* in_bookmark)
{
    return ResultOrLogicError(__LINE__).GotoBookmark(in_bookmark);
}
