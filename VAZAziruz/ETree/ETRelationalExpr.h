// A row source of the execution tree, owned by its parent. The parent opens
// it with a context, moves it through the non-virtual Move (which lets the
// registered cache-invalidation listeners know) and reads the cells of the
// current row, in pieces when they are long.
#pragma once

#include "DSI/DSITypes.h"
#include "DSI/IBookmarkable.h"
#include "VAZAziruz/ETree/ETDataRequest.h"
#include "VAZAziruz/ETree/ETExpr.h"
#include "VAZAziruz/ETree/ETMoveRequest.h"

#include <vector>

namespace Tolva {
namespace DSI {
class IColumn;
class IColumns;
} // namespace DSI

namespace VAZAziruz {

class ETCacheInvalidationListener;
class ETJoin;
class ETTable;
class ETUpdatableRelationalExpr;

class ETRelationalExpr : public ETExpr, public DSI::IBookmarkable
{
public:
    // How a relation is opened: its cursor type and an optional row limit.
    class Context
    {
    public:
        explicit Context(DSI::DSICursorType in_cursorType = DSI::DSI_FORWARD_ONLY)
            : m_cursorType(in_cursorType), m_rowLimit(0), m_hasRowLimit(false)
        {
        }
        Context(DSI::DSICursorType in_cursorType, tolva_uint64 in_rowLimit)
            : m_cursorType(in_cursorType), m_rowLimit(in_rowLimit), m_hasRowLimit(true)
        {
        }

        DSI::DSICursorType GetCursorType() const { return m_cursorType; }
        bool HasRowLimit() const { return m_hasRowLimit; }
        // Without a limit SEInvalidOperationException naming GetRowLimit.
        tolva_uint64 GetRowLimit() const;
        void SetRowLimit(tolva_uint64 in_rowLimit)
        {
            m_rowLimit = in_rowLimit;
            m_hasRowLimit = true;
        }
        void ClearRowLimit()
        {
            m_rowLimit = 0;
            m_hasRowLimit = false;
        }

    private:
        DSI::DSICursorType m_cursorType;
        tolva_uint64 m_rowLimit;
        bool m_hasRowLimit;
    };

    ETRelationalExpr() : m_canReopenAfterClose(false) {}

    bool IsRelationalExpr() const override { return true; }

    // Passed to every relational child.
    virtual void DisableCacheSelectivelyInSubtree();
    virtual void Open(const Context& in_context) = 0;
    virtual bool IsJoinExpr() { return false; }
    virtual bool IsUpdatableRelationalExpr() const { return false; }
    // The typed casts and the column descriptions refuse here with
    // SEInvalidOperationException naming the operation.
    virtual ETTable* GetAsTable();
    virtual ETUpdatableRelationalExpr* GetAsUpdatableRelationalExpr();
    virtual ETJoin* GetAsJoin();
    virtual DSI::IColumn* GetColumn(tolva_uint16 in_column);
    virtual DSI::IColumns* GetColumns();
    virtual tolva_uint16 GetColumnCount() = 0;
    // Whether anyone above needs the column; true here.
    virtual bool GetDataNeeded(tolva_uint16 in_column);
    // False when the count is unknown; out_rowCount is then untouched.
    virtual bool GetRowCount(tolva_uint64& out_rowCount) = 0;
    virtual bool IsOffsetSupported() = 0;
    // Fills the request with the cell of the current row; true while more of
    // the cell remains beyond the piece written.
    virtual bool RetrieveData(tolva_uint16 in_column, ETDataRequest& io_request) = 0;
    virtual bool MarkCell(tolva_uint16 in_column) = 0;
    // Marks this node and every relation below it as one that may be opened
    // again after Close; a node marked already is not walked again.
    virtual void SetCanReopenAfterClose();

    // What parents call: DoMove, then the listeners learn of the move.
    bool Move(const ETMoveRequest& in_request)
    {
        const bool hasRow = DoMove(in_request);
        if (!m_listeners.empty())
        {
            NotifyCacheInvalidationListeners();
        }
        return hasRow;
    }

    // A null listener throws SEInvalidArgumentException; one registered
    // already is not added again. Listeners are borrowed.
    void RegisterCacheInvalidationListener(ETCacheInvalidationListener* in_listener);
    bool HasCacheInvalidationListeners() const { return !m_listeners.empty(); }
    // Sets every listener's invalid flag.
    void NotifyCacheInvalidationListeners();
    bool CanReopenAfterClose() const { return m_canReopenAfterClose; }

    // True when the node stands on a row after the move. Parents move
    // through Move; a caller of DoMove notifies the listeners itself.
    virtual bool DoMove(const ETMoveRequest& in_request) = 0;

private:
    bool m_canReopenAfterClose;
    std::vector<ETCacheInvalidationListener*> m_listeners;
};

} // namespace VAZAziruz
} // namespace Tolva
