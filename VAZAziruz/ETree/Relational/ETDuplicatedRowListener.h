// The row listener of a grouped aggregation: every input row of the group
// being assembled updates every aggregate function of the project list.
#pragma once

#include "Support/TolvaAbort.h"
#include "VAZAziruz/ETree/Relational/ETRowListener.h"
#include "VAZAziruz/ETree/Value/ETValueList.h"

namespace Tolva {
namespace VAZAziruz {

class ETDuplicatedRowListener : public ETRowListener
{
public:
    // The list is borrowed; a null list is a broken invariant.
    explicit ETDuplicatedRowListener(ETValueList* in_projectList) : m_projectList(in_projectList)
    {
        TOLVA_ASSERT_AS(m_projectList, "in_projectList");
    }

    void OnNewRow() override { m_projectList->UpdateItems(); }

private:
    ETValueList* m_projectList;
};

} // namespace VAZAziruz
} // namespace Tolva
