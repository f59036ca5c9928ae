// The builder of a procedure call: the procedure the data engine opens by
// its (qualified) name, and its arguments: the target of the return value
// first when the call has one, then the arguments written, or, for empty
// parentheses, a default marker for every parameter but the return value.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/SharedPtr.h"
#include "VAZAziruz/AEBuilder/AEBuilderBaseT.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/AETree/Relational/AEProcedure.h"
#include "VAZAziruz/DSIExt/DSIExtProcedure.h"

namespace Tolva {
namespace VAZAziruz {

// The opened procedure and the call's arguments.
struct AEProcCallInfo
{
    Support::SharedPtr<DSIExtProcedure> m_procedure;
    Support::AutoPtr<AEValueList> m_arguments;
    bool m_hasReturnValue = false;
};

class AEProcedureBuilder : public AEBuilderBaseT<AEProcedure>
{
public:
    // The engine must be set.
    explicit AEProcedureBuilder(DSIExtSqlDataEngine* in_dataEngine);

    // A PS_NT_PROCEDURE_CALL.
    void VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node) override;

private:
    void BuildProcedureCall(PSNonTerminalParseNode* in_node);
    // The procedure by name ("StoredProcedureNotFound" when the engine has
    // none of it; refused on a read-only connection when it changes data)
    // and its arguments.
    AEProcCallInfo BuildProcInfo(PSParseNode* in_callNode);
    void BuildParamsList(PSParseNode* in_callNode, AEProcCallInfo& io_info);

    DSIExtSqlDataEngine* m_dataEngine;
};

} // namespace VAZAziruz
} // namespace Tolva
