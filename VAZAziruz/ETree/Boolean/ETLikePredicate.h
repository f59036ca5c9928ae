// value LIKE pattern [ESCAPE escape] under a collation's LIKE matcher. The
// pattern is compiled again only when its pattern listener was told that the
// pattern or escape may have changed, and matched again only when either
// listener was told so; the caller registers the two listeners on what the
// pattern and escape, and the value, read (a literal needs none). With the
// empty-string rule an empty or NULL value against an empty or NULL pattern
// is true; otherwise a NULL value, pattern or escape is unknown.
#pragma once

#include "DSI/Client/ICollation.h"
#include "DSI/Client/ILikeMatcher.h"
#include "Support/AutoPtr.h"
#include "Support/SharedPtr.h"
#include "VAZAziruz/ETree/ETBinaryExprT.h"
#include "VAZAziruz/ETree/ETBooleanExpr.h"
#include "VAZAziruz/ETree/ETCacheInvalidationListener.h"
#include "VAZAziruz/ETree/ETDataRequest.h"
#include "VAZAziruz/ETree/ETValueExpr.h"

namespace Tolva {
namespace VAZAziruz {

class ETLikePredicate : public ETBinaryExprT<ETBooleanExpr, ETValueExpr, ETValueExpr, Support::SharedPtr<ETValueExpr>,
                                             Support::SharedPtr<ETValueExpr>>
{
public:
    // in_metadata is the common type of value, pattern and escape (all three
    // arrive converted to it); a null escape means no ESCAPE clause. A null
    // value, pattern, type or collation throws SEInvalidArgumentException.
    ETLikePredicate(Support::SqlTypeMetadata* in_metadata, Support::SharedPtr<DSI::ICollation> in_collation,
                    bool in_emptyStringRule, Support::SharedPtr<ETValueExpr> in_matchValue,
                    Support::SharedPtr<ETValueExpr> in_pattern, Support::SharedPtr<ETValueExpr> in_escape);

    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return ET_NODE_LIKE_PREDICATE; }
    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETLikePredicate"); }
    void Open() override;
    void Close() override;
    bool IsOpen() override;
    // Leaves the compiled pattern and the cached answer alone.
    void Reset() override;
    // An escape that is not exactly one character, or is "_" or "%", throws
    // SESqlErrorException SE_ERR_INVALID_ESC_CHAR when the pattern is compiled.
    ETBoolean Evaluate() override;

    // To be registered on the relations and parameters the value reads.
    ETCacheInvalidationListener* GetMatchListener() { return &m_matchListener; }
    // To be registered on what the pattern and the escape read.
    ETCacheInvalidationListener* GetPatternListener() { return &m_patternListener; }

private:
    // 0 nothing changed, 1 pattern or escape, 2 value, 3 both; prepares the
    // holders for the next retrieval.
    int CheckListeners();
    bool DoEmptyStringCheck() const;
    // A NULL escape answers false.
    bool CompilePattern();

    ETDataRequest m_matchData;
    ETDataRequest m_patternData;
    ETDataRequest m_escapeData;
    ETBoolean m_cachedResult;
    ETCacheInvalidationListener m_patternListener;
    ETCacheInvalidationListener m_matchListener;
    Support::SharedPtr<DSI::ICollation> m_collation;
    Support::AutoPtr<DSI::ILikeMatcher> m_matcher;
    Support::SharedPtr<ETValueExpr> m_escape;
    bool m_emptyStringRule;
};

} // namespace VAZAziruz
} // namespace Tolva
