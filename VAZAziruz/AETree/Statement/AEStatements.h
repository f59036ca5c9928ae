// The statements of one prepared text, in order; owns them and deletes them
// in order.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/AutoVector.h"
#include "VAZAziruz/AETree/Statement/AEStatement.h"

#include <cstddef>

namespace Tolva {
namespace VAZAziruz {

class AEStatements
{
public:
    AEStatements() {}

    void AddStatement(Support::AutoPtr<AEStatement> in_statement);
    size_t GetCount() const { return m_statements.size(); }
    // Borrowed. An index not below the count throws SEInvalidArgumentException.
    AEStatement* GetStatement(size_t in_index) const;

private:
    AEStatements(const AEStatements&) = delete;
    AEStatements& operator=(const AEStatements&) = delete;

    Support::AutoVector<AEStatement> m_statements;
};

} // namespace VAZAziruz
} // namespace Tolva
