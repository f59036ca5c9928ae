// SET SCHEMA: refused before a tree is built; the class names the kind only.
#pragma once

#include "VAZAziruz/AETree/Statement/AESetStatement.h"
#include "VAZAziruz/AETree/Statement/AERefusedStatement.h"

namespace Tolva {
namespace VAZAziruz {

class AESetSchema : public AESetStatement
{
    AE_REFUSED_STATEMENT_BODY(SetSchema, AE_NT_STMT_SETSCHEMA)
};

} // namespace VAZAziruz
} // namespace Tolva
