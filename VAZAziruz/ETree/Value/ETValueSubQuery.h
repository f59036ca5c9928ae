// A one-column subquery used as a value: its first row's value, NULL
// without a row, and SE_ERR_INVALID_VALUE_SUBQUERY for a second row. An
// uncorrelated subquery runs once per opening and serves every read from
// its stored value; a correlated one runs again on every read, its memory
// scope dealt out again each time.
#pragma once

#include "Support/AutoPtr.h"
#include "VAZAziruz/ETree/ETDataRequest.h"
#include "VAZAziruz/ETree/ETRelationalExpr.h"
#include "VAZAziruz/ETree/ETUnaryExprT.h"
#include "VAZAziruz/ETree/ETValueExpr.h"

namespace Tolva {
namespace VAZAziruz {

class MemScopeManager;

class ETValueSubQuery : public ETUnaryExprT<ETValueExpr, ETRelationalExpr, Support::AutoPtr<ETRelationalExpr>>
{
public:
    // A null relation or type throws SEInvalidArgumentException. A
    // correlated subquery needs the manager of its own memory scope
    // (borrowed; the statement's memory manager owns it).
    ETValueSubQuery(Support::AutoPtr<ETRelationalExpr> in_relExpr, Support::SqlTypeMetadata* in_metadata,
                    bool in_isCorrelated, MemScopeManager* in_scopeManager);

    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return ET_NODE_VALUE_SUBQUERY; }
    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETValueSubQuery"); }
    void Open() override;
    void Close() override;
    bool IsOpen() override { return m_isCorrelated || m_operand->IsOpen(); }
    void Reset() override;
    bool RetrieveData(ETDataRequest& io_request) override;

private:
    // Opens, reads the first row's value into io_request and checks that
    // no second row follows; true while more of the value remains.
    bool RunInto(ETDataRequest& io_request);
    // A correlated subquery's relation closed, its memory scope dealt again.
    void DealScope();

    ETDataRequest m_resultRequest;
    bool m_isCorrelated;
    // An uncorrelated value read since the last Close.
    bool m_hasValue;
    MemScopeManager* m_scopeManager;
};

} // namespace VAZAziruz
} // namespace Tolva
