// Builds the node of one built-in scalar function call: the class by the
// function id, the instance by the types the algebraic tree settled. The
// arguments arrive converted to their expected types.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "VAZAziruz/DSIExt/SETypes.h"
#include "VAZAziruz/ETree/Value/ETValueList.h"
#include "VAZAziruz/ETree/Value/ScalarFunctions/ETScalarFn.h"

#include <vector>

namespace Tolva {
namespace Support {
class SqlTypeMetadata;
} // namespace Support

namespace VAZAziruz {

class DSIExtExecutorContext;

// What the factory reads of a function call (all borrowed).
struct ETScalarFnCall
{
    SEScalarFnID m_id = SE_FN_NONE;
    // The result's type.
    Support::SqlTypeMetadata* m_resultMetadata = nullptr;
    // The arguments' expected types, in argument order.
    std::vector<Support::SqlTypeMetadata*> m_argMetadata;
    // LENGTH: its argument's own type, in which the argument is read and
    // measured (so that a parameter keeps its encoding and length); the
    // argument then arrives unconverted.
    Support::SqlTypeMetadata* m_ownArgMetadata = nullptr;
    // EXTRACT: the field as written in the statement.
    Support::tolva_wstring m_extractField;
};

class ETScalarFnFactory
{
public:
    // A new node the caller owns. in_arguments is taken over by a function
    // with arguments and left alone otherwise. An id past the last function
    // throws SEInvalidArgumentException; CAST and CONVERT SELogicErrorException;
    // a type no instance serves SESqlErrorException SE_ERR_INVALID_SQL_TYPE;
    // POWER with an exponent neither INTEGER nor DOUBLE
    // SE_ERR_INCOMP_ARG_TYPE_FOR_SCALAR_FN; an EXTRACT field the value does
    // not carry SE_ERR_INVALID_EXTRACT_TYPE.
    static ETScalarFn* MakeNewScalarFn(const ETScalarFnCall& in_call, DSIExtExecutorContext* in_context,
                                       Support::AutoPtr<ETValueList> in_arguments);

private:
    ETScalarFnFactory() = delete;
};

} // namespace VAZAziruz
} // namespace Tolva
