// Walks the engine's own SQLGetTypeInfo result: the name and code of every
// type it lists, in its order. The data-engine context and the
// procedure-column source name SQL types with it.
#pragma once

#include "Support/PlatformAbstraction/tolva_wstring.h"

#include <functional>

namespace Tolva {
namespace VAZAziruz {

class DSIExtSqlDataEngine;

class DSIExtTypeInfoRows
{
public:
    typedef std::function<void(const Support::tolva_wstring& in_typeName, tolva_int16 in_sqlType)> RowVisitor;

    // Every row of the type information of all types; a row without a name
    // or a code is a broken invariant.
    static void ForEachType(DSIExtSqlDataEngine& in_engine, const RowVisitor& in_visitor);
};

} // namespace VAZAziruz
} // namespace Tolva
