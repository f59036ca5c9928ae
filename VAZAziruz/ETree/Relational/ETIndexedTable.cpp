// A table read through a bookmark source.
#include "VAZAziruz/ETree/Relational/ETIndexedTable.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/ETNodeVisitor.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Reads a table in the order a bookmark source gives, leaving the row and cell work to ETTable.
// The first move opens the source and hands it to the result set; Close takes it back before
// closing it. m_isStarted records whether the source was opened.
const char* const ET_INDEXED_TABLE_UNIT = "ETree/Relational/ETIndexedTable";

} // namespace

ETIndexedTable::ETIndexedTable(SharedPtr<DSIExtResultSet> in_table, AutoPtr<ETBookmarkSource> in_source,
                               bool in_isOuterJoinSide)
    : ETTable(in_table, in_isOuterJoinSide), m_source(in_source), m_isStarted(false)
{
    if (m_source.IsNull())
    {
        SETHROW_INVALID_ARG(ET_INDEXED_TABLE_UNIT);
    }
}

ETIndexedTable::~ETIndexedTable()
{
}

void ETIndexedTable::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TOLVA_ASSERT(in_visitor);
    in_visitor->VisitIndexedTable(this);
}

ETNode* ETIndexedTable::GetChild(size_t in_index)
{
    if (0 != in_index)
    {
        SETHROW_INVALID_ARG(ET_INDEXED_TABLE_UNIT);
    }
    return m_source.Get();
}

tolva_wstring ETIndexedTable::GetLogString() const
{
    // Drops the first seven bytes of the base text, the length of "ETTable", and puts this node's
    // name before the rest.
    tolva_wstring text = ETTable::GetLogString();
    return tolva_wstring::CreateFromUTF8("ETIndexedTable" + text.GetAsUTF8().substr(7));
}

void ETIndexedTable::Open(const Context& in_context)
{
    if (DSI_FORWARD_ONLY != in_context.GetCursorType())
    {
        SETHROW_INVALID_ARG(ET_INDEXED_TABLE_UNIT);
    }
    ETTable::Open(Context(DSI_FORWARD_ONLY));
}

bool ETIndexedTable::DoMove(const ETMoveRequest& in_request)
{
    TOLVA_ASSERT_AS(nullptr != GetTable(), "!m_deiTable.IsNull()");
    if (DSI_DIR_NEXT != in_request.GetDirection())
    {
        SETHROW_INVALID_ARG(ET_INDEXED_TABLE_UNIT);
    }
    if (!m_isStarted)
    {
        // The source is open before the result set gets it, and both steps precede the base move
        // that reads through it. A scan that never moves never opens its source.
        m_source->Open();
        GetTable()->SetBookmarkSource(m_source.Get());
        m_isStarted = true;
    }
    return ETTable::DoMove(in_request);
}

void ETIndexedTable::Close()
{
    // Detached first, so that the result set does not hold on to a closed source.
    GetTable()->SetBookmarkSource(nullptr);
    if (m_isStarted)
    {
        m_source->Close();
    }
    m_isStarted = false;
    ETTable::Close();
}
