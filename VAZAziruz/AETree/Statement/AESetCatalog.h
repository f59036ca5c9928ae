// SET CATALOG: refused before a tree is built; the class names the kind only.
#pragma once

#include "VAZAziruz/AETree/Statement/AESetStatement.h"
#include "VAZAziruz/AETree/Statement/AERefusedStatement.h"

namespace Tolva {
namespace VAZAziruz {

class AESetCatalog : public AESetStatement
{
    AE_REFUSED_STATEMENT_BODY(SetCatalog, AE_NT_STMT_SETCATALOG)
};

} // namespace VAZAziruz
} // namespace Tolva
