// The base of +, -, * and / over two shared value operands. The node derives
// its result type and column description when it is built, through the
// type lookup table, the metadata rules and the data store's coercion
// handler, and again when its operands' types change. A literal operand is
// first retyped to suit the other number.
#pragma once

#include "Support/SharedPtr.h"
#include "VAZAziruz/AETree/AEBinaryExprT.h"
#include "VAZAziruz/AETree/AELookupTableCode.h"
#include "VAZAziruz/AETree/Value/AEValueExpr.h"

namespace Tolva {
namespace VAZAziruz {

class ICoercionHandler;

class AEBinaryValueExpr : public AEBinaryExprT<AEValueExpr, AEValueExpr, AEValueExpr, Support::SharedPtr<AEValueExpr>,
                                               Support::SharedPtr<AEValueExpr> >
{
    typedef AEBinaryExprT<AEValueExpr, AEValueExpr, AEValueExpr, Support::SharedPtr<AEValueExpr>,
                          Support::SharedPtr<AEValueExpr> >
        Block;

public:
    bool IsBinaryValueExpr() const override { return true; }
    AEBinaryValueExpr* GetAsBinaryValueExpr() override { return this; }
    const AEBinaryValueExpr* GetAsBinaryValueExpr() const override { return this; }

    // Derives the type again from the operands' current types; the node's
    // type and description are replaced only when the new ones differ.
    void UpdateMetadata(DSIExtDataEngineContext& in_context) override;
    using AENode::UpdateMetadata;

    // Whether the materializer converts both operands to the result type
    // first; not for datetime arithmetic and not for scaling an interval.
    bool GetConvertOperands() const { return m_convertOperands; }
    ICoercionHandler* GetCoercionHandler() const { return m_coercionHandler; }
    AELookupTableCode GetLookupCode() const { return m_lookupCode; }

protected:
    // A null operand throws SEInvalidArgumentException. The subclass runs
    // InitializeMetadata once it is built.
    AEBinaryValueExpr(ICoercionHandler* in_coercionHandler, AELookupTableCode in_lookupCode,
                      Support::SharedPtr<AEValueExpr> in_left, Support::SharedPtr<AEValueExpr> in_right);
    // Clones of the operands; the same handler, code and convert flag.
    AEBinaryValueExpr(const AEBinaryValueExpr& in_other);

    void InitializeMetadata();
    // Whether the operands, in order or swapped, are equivalent to
    // in_another's: the rule of the commutative operators.
    bool IsEquivalentEitherWay(const AENode* in_another) const;

private:
    struct Typing;

    void RetypeLiteralOperand();
    // Every part of the result is derived before anything is replaced.
    void DeriveMetadata(Typing& out_typing);
    void AdoptTyping(Typing& io_typing);

    ICoercionHandler* m_coercionHandler;
    AELookupTableCode m_lookupCode;
    bool m_convertOperands;
};

} // namespace VAZAziruz
} // namespace Tolva
