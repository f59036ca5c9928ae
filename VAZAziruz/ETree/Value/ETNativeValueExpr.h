// A value the data store computes itself from its own expression text, with
// named parameters the engine evaluates. Each opening asks the data store
// for a fresh value; every read is served from it.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/SharedPtr.h"
#include "VAZAziruz/DSIExt/DSIExtNativeValueExpression.h"
#include "VAZAziruz/ETree/ETValueExpr.h"
#include "VAZAziruz/ETree/Value/ETValueList.h"

#include <vector>

namespace Tolva {
namespace VAZAziruz {

class ETNativeValueExpr : public ETValueExpr
{
public:
    // One type and one name per parameter expression, in order; anything
    // missing or mismatched throws SEInvalidArgumentException. The types
    // are borrowed from the algebraic tree, which outlives this node.
    ETNativeValueExpr(Support::SharedPtr<DSIExtNativeValueExpression> in_nativeExpr,
                      const std::vector<Support::SqlTypeMetadata*>& in_paramMetadata,
                      const std::vector<Support::tolva_wstring>& in_paramNames, Support::AutoPtr<ETValueList> in_params);
    ~ETNativeValueExpr() override;

    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return ET_NODE_NATIVE_VALUE; }
    size_t GetChildCount() const override { return m_params->GetChildCount(); }
    ETNode* GetChild(size_t in_index) override { return m_params->GetChild(in_index); }
    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETNativeValueExpr"); }
    // Opening an open node throws SELogicErrorException; a failure of the
    // data store closes the parameters again.
    void Open() override;
    void Close() override;
    bool IsOpen() override { return m_isOpen; }
    void Reset() override { m_params->Reset(); }
    bool RetrieveData(ETDataRequest& io_request) override;
    ETNativeValueExpr* GetAsNativeValueExpr() override { return this; }
    const ETNativeValueExpr* GetAsNativeValueExpr() const override { return this; }

    ETValueList* GetParams() const { return m_params.Get(); }
    virtual void UpdateReturningMetadata(Support::SqlTypeMetadata& io_metadata);
    virtual Support::SqlTypeMetadata* GetExpectedReturningMetadata() { return m_expectedReturningMetadata; }

private:
    void FreeNativeValue();

    Support::SharedPtr<DSIExtNativeValueExpression> m_nativeExpr;
    std::vector<Support::SqlTypeMetadata*> m_paramMetadata;
    Support::AutoPtr<ETValueList> m_params;
    std::vector<Support::tolva_wstring> m_paramNames;
    bool m_isOpen;
    INativeValue* m_nativeValue;
    Support::SqlTypeMetadata* m_expectedReturningMetadata;
};

} // namespace VAZAziruz
} // namespace Tolva
