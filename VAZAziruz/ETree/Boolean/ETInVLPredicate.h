// value IN (item, item, ...) through the data store's equality functor. A
// NULL on either side makes that item unknown without asking the functor;
// the first item the functor calls equal ends the scan.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/SharedPtr.h"
#include "VAZAziruz/DSIExt/DSIExtBinaryBooleanFunctor.h"
#include "VAZAziruz/ETree/ETBinaryExprT.h"
#include "VAZAziruz/ETree/ETBooleanExpr.h"
#include "VAZAziruz/ETree/ETDataRequest.h"
#include "VAZAziruz/ETree/Value/ETValueList.h"

namespace Tolva {
namespace VAZAziruz {

class ETInVLPredicate : public ETBinaryExprT<ETBooleanExpr, ETValueExpr, ETValueList, Support::SharedPtr<ETValueExpr>,
                                             Support::AutoPtr<ETValueList>>
{
public:
    // A null value or list is refused with SEInvalidArgumentException; the
    // functor goes with the refused call.
    ETInVLPredicate(Support::SqlTypeMetadata* in_metadata, Support::SharedPtr<ETValueExpr> in_leftOperand,
                    Support::AutoPtr<ETValueList> in_valueList, Support::AutoPtr<DSIExtBinaryBooleanFunctor> in_functor);

    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return ET_NODE_IN_VL_PREDICATE; }
    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETInVLPredicate"); }
    void Open() override;
    void Close() override;
    void Reset() override;
    // The value's state alone.
    bool IsOpen() override;
    ETBoolean Evaluate() override;

private:
    ETDataRequest m_leftData;
    ETDataRequest m_rightData;
    Support::AutoPtr<DSIExtBinaryBooleanFunctor> m_functor;
};

} // namespace VAZAziruz
} // namespace Tolva
