// Cuts a node out of an algebraic tree and closes the gap: a clause out of
// an AND, the whole condition out of a selection or join, a one-operand
// relational node out of a chain of relational nodes.
#pragma once

#include "Support/AutoPtr.h"

namespace Tolva {
namespace VAZAziruz {

class AEAnd;
class AEBinaryRelationalExpr;
class AEBooleanExpr;
class AERelationalExpr;
class AEUnaryRelationalExpr;

class AENodeExtractor
{
public:
    // in_filterToExtract, an operand of the AND in_nodeToExtractFrom, comes
    // out; the AND's other operand takes the AND's place. Under a NOT or an
    // OR nothing is cut and nothing comes back. Another parent kind throws
    // SEInvalidArgumentException; an AND whose own parent holds no
    // condition there SEInvalidOperationException naming ExtractAnd; the
    // tree is unchanged when they throw.
    static Support::AutoPtr<AEBooleanExpr> ExtractFilterFromBooleanExpr(AEBooleanExpr* in_nodeToExtractFrom,
                                                                        AEBooleanExpr* in_filterToExtract);
    // After one operand of the AND was taken (the left one when
    // in_leftTaken), its remaining operand takes the AND's place.
    static void ExtractAnd(AEAnd* in_andNode, bool in_leftTaken);
    // The whole condition of a selection or join comes out; a TRUE marked
    // as optimised takes its place. Another kind throws
    // SEInvalidArgumentException.
    static Support::AutoPtr<AEBooleanExpr> ExtractFilterFromRelationalExpr(AERelationalExpr* in_nodeToExtractFrom);
    // The node's operand takes the node's place, and the node is freed.
    static void ExtractRelationalExprFromTree(AEUnaryRelationalExpr* in_nodeToExtract);
    static void ExtractFromUnaryRelExpr(AEUnaryRelationalExpr* in_parent, AEUnaryRelationalExpr* in_node);
    static void ExtractFromBinaryRelExpr(AEBinaryRelationalExpr* in_parent, AEUnaryRelationalExpr* in_node);
};

} // namespace VAZAziruz
} // namespace Tolva
