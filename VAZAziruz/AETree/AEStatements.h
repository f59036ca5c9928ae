// The statements of one prepared text, in order; owns them.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/AutoVector.h"
#include "VAZAziruz/AETree/AEStatement.h"

namespace Tolva {
namespace VAZAziruz {

class AEStatements
{
public:
    void AddStatement(Support::AutoPtr<AEStatement> in_statement) { m_statements.push_back(in_statement.Detach()); }
    size_t GetCount() const { return m_statements.size(); }
    // Borrowed.
    AEStatement* GetStatement(size_t in_index) const { return m_statements[in_index]; }

private:
    Support::AutoVector<AEStatement> m_statements;
};

} // namespace VAZAziruz
} // namespace Tolva
