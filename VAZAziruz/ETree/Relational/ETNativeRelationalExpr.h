// A relation whose rows the data store computes from text in its own
// language: at Open the PASSING values are handed to the native result set,
// which runs the text; moves, cells and bookmarks then come from the result
// set it gave, checked against the shape the statement declared.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/AutoVector.h"
#include "Support/SharedPtr.h"
#include "VAZAziruz/ETree/ETRelationalExpr.h"
#include "VAZAziruz/ETree/Value/ETValueList.h"

namespace Tolva {
namespace Support {
class SqlTypeMetadata;
} // namespace Support

namespace VAZAziruz {

class AENativeRelationalExpr;
class DSIExtResultSet;

class ETNativeRelationalExpr : public ETRelationalExpr
{
public:
    // The node is borrowed and outlives the operator; one value per
    // PASSING name. A null list, or names and types of another count,
    // throws SEInvalidArgumentException.
    ETNativeRelationalExpr(AENativeRelationalExpr& in_node, Support::AutoPtr<ETValueList> in_params);
    ~ETNativeRelationalExpr() override;

    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return ET_NODE_NATIVE_RELATIONAL_EXPR; }
    // The parameter list.
    size_t GetChildCount() const override { return 1; }
    ETNode* GetChild(size_t in_index) override;
    Support::tolva_wstring GetLogString() const override
    {
        return Support::tolva_wstring("ETNativeRelationalExpr");
    }

    void Close() override;
    bool IsOpen() override { return !m_result.IsNull(); }
    // Closed: SELogicErrorException.
    void Reset() override;
    // Open already, no result set, a result of another bookmark size or of
    // fewer columns than declared: SELogicErrorException (the parameter list
    // is closed again).
    void Open(const Context& in_context) override;
    DSI::IColumn* GetColumn(tolva_uint16 in_column) override;
    tolva_uint16 GetColumnCount() override;
    // No count while closed.
    bool GetRowCount(tolva_uint64& out_rowCount) override;
    bool IsOffsetSupported() override;
    // Moves and cells while closed: SEInvalidOperationException.
    bool RetrieveData(tolva_uint16 in_column, ETDataRequest& io_request) override;
    bool MarkCell(tolva_uint16 in_column) override;
    bool DoMove(const ETMoveRequest& in_request) override;
    tolva_uint16 GetBookmarkSize() override { return m_bookmarkSize; }
    void GetBookmark(tolva_byte* out_bookmark) override;
    bool GotoBookmark(const tolva_byte* in_bookmark) override;

    // Whether the result's columns must be converted to
    // GetExpectedColMetadata (null entries: as they are).
    virtual bool UpdateColMetadata();

    ETValueList* GetParams() const { return m_params.Get(); }
    const Support::AutoVector<Support::SqlTypeMetadata>& GetExpectedColMetadata() const { return m_expected; }

private:
    void Execute();
    DSIExtResultSet& Result(const char* in_operation);
    DSIExtResultSet& ResultOrLogicError(int in_line);

    AENativeRelationalExpr& m_node;
    Support::AutoPtr<ETValueList> m_params;
    Support::SharedPtr<DSIExtResultSet> m_result;
    Support::AutoVector<Support::SqlTypeMetadata> m_expected;
    tolva_uint16 m_bookmarkSize;
};

} // namespace VAZAziruz
} // namespace Tolva
