// Builds the seek condition of an index scan from the current values of its
// data sources: equality values for the leading key columns and, in the
// subclasses, a condition on the next column. Each generation tells the scan
// whether the condition is new, the same as last time, or can match no
// entry (a NULL or out-of-range value where equality is asked).
#pragma once

#include "Support/AutoPtr.h"
#include "Support/AutoVector.h"
#include "VAZAziruz/DSIExt/DSIExtColumnCondition.h"
#include "VAZAziruz/DSIExt/DSIExtSeekCondition.h"
#include "VAZAziruz/ETree/ETNode.h"
#include "VAZAziruz/ETree/Value/ETSeekConditionDataSource.h"

#include <vector>

namespace Tolva {
namespace VAZAziruz {

class IUseableIndexMetadata;

class ETSeekConditionGenerator : public ETNode
{
public:
    enum Outcome
    {
        SCG_NEW_CONDITION = 0,
        SCG_SAME_CONDITION = 1,
        SCG_NO_MATCH = 2
    };

    // Takes the prefix data sources (in key-column order; an entry may be
    // null) out of the vector; the last-column condition may be empty.
    ETSeekConditionGenerator(const IUseableIndexMetadata& in_metadata,
                             Support::AutoVector<ETSeekConditionDataSource>& in_prefix,
                             Support::AutoPtr<DSIExtColumnCondition> in_lastColumnCondition);
    ~ETSeekConditionGenerator() override;

    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return ET_NODE_SEEK_CONDITION_GENERATOR; }
    size_t GetChildCount() const override { return m_children.size(); }
    ETNode* GetChild(size_t in_index) override;
    Support::tolva_wstring GetLogString() const override;

    Outcome GenerateSeekCondition();
    // While generated; else SEInvalidOperationException.
    const DSIExtSeekCondition& GetGeneratedSeekCondition() const;
    // The values are read again at the first generation after an open.
    void Open();
    void Close();
    void Reset();
    size_t GetDataSourceCount() const { return m_prefix.size(); }

protected:
    // 0 new, 1 nothing to update, 2 no match.
    virtual Outcome UpdateLastColumnConditionData() { return SCG_SAME_CONDITION; }
    virtual void MarkStale();
    void AddChild(ETSeekConditionDataSource* in_source);
    static void MarkStale(ETSeekConditionDataSource* in_source);
    // The source's value as a key segment, referring to its buffer.
    static DSIExtKeySegment KeySegmentOf(const ETSeekConditionDataSource& in_source);

    Support::AutoPtr<DSIExtSeekCondition> m_condition;

private:
    std::vector<ETValueExpr*> m_children;
    bool m_isGenerated;
    Support::AutoVector<ETSeekConditionDataSource> m_prefix;
};

} // namespace VAZAziruz
} // namespace Tolva
