// The engine's enumerations spelled back as words for messages and logs,
// and the qualified names of procedures and tables in messages.
#pragma once

#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "VAZAziruz/DSIExt/SETypes.h"

namespace Tolva {
namespace VAZAziruz {

// Each throws SEInvalidArgumentException for a value it has no word for.
Support::tolva_wstring SEGetStringForAggrFn(SEAggrFunctionID in_function);
Support::tolva_wstring SEGetStringForArithmeticFn(SEArithmeticExprType in_operation);
Support::tolva_wstring SEGetStringForComparisonType(SEComparisonType in_comparison);
Support::tolva_wstring SEGetOperatorStringForComparisonType(SEComparisonType in_comparison);
Support::tolva_wstring SEGetStringForScalarFn(SEScalarFnID in_function);

// catalog, schema and name joined by the separator when in_qualify is set,
// else the name alone.
Support::tolva_wstring GetSchemaQualifiedNameForEntity(const bool& in_qualify, const Support::tolva_wstring& in_catalog,
                                                       const Support::tolva_wstring& in_schema,
                                                       const Support::tolva_wstring& in_name,
                                                       const Support::tolva_wstring& in_separator);

} // namespace VAZAziruz
} // namespace Tolva
