// REVOKE: refused before a tree is built; the class names the kind only.
#pragma once

#include "VAZAziruz/AETree/Statement/AERowCountStatement.h"
#include "VAZAziruz/AETree/Statement/AERefusedStatement.h"

namespace Tolva {
namespace VAZAziruz {

class AERevoke : public AERowCountStatement
{
    AE_REFUSED_STATEMENT_BODY(Revoke, AE_NT_STMT_REVOKE)
};

} // namespace VAZAziruz
} // namespace Tolva
