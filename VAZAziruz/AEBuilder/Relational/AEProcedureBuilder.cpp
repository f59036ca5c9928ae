/*
 * Builds a stored procedure call from its parse node. The name is split into catalog, schema and
 * procedure and completed by the context, and the data engine opens the procedure; only then are
 * the arguments built, since a call with empty parentheses takes them from the procedure's own
 * parameters. The opened procedure, the argument list and the return value flag travel together in
 * an AEProcCallInfo and end up in the AEProcedure node.
 */
#include "VAZAziruz/AEBuilder/Relational/AEProcedureBuilder.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AEBuilder/AEBuilderUtilities.h"
#include "VAZAziruz/AEBuilder/AEParseNodeUtils.h"
#include "VAZAziruz/AEBuilder/AEQueryScope.h"
#include "VAZAziruz/AEBuilder/Value/AEValueExprBuilder.h"
#include "VAZAziruz/AETree/AEUtils.h"
#include "VAZAziruz/AETree/Value/AEParameter.h"
#include "VAZAziruz/DSIExt/DSIExtDataEngineContext.h"
#include "VAZAziruz/DSIExt/DSIExtParameterMetadata.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"
#include "VAZAziruz/DSIExt/SEEnumStrings.h"
#include "VAZAziruz/DSIExt/SEStringConstants.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/Parser/PSNonTerminalParseNode.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

const char AE_PROCEDURE_BUILDER_UNIT[] = "AEBuilder/Relational/AEProcedureBuilder";

} // namespace

// The builder is given no query scope, only the engine, which it does not delete. BuildParamsList
// makes a scope from the engine when it needs one.
AEProcedureBuilder::AEProcedureBuilder(DSIExtSqlDataEngine* in_dataEngine) : m_dataEngine(in_dataEngine)
{
    TOLVA_ASSERT_AS(m_dataEngine, "m_dataEngine");
}

void AEProcedureBuilder::VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node)
{
    TOLVA_ASSERT(in_node);
    TOLVA_ASSERT(PS_NT_PROCEDURE_CALL == in_node->GetNonTerminalType());
    BuildProcedureCall(in_node);
    TOLVA_ASSERT(!m_nodePtr.IsNull());
}

void AEProcedureBuilder::BuildProcedureCall(PSNonTerminalParseNode* in_node)
{
    // Child 0, the target of the return value, may be null; child 1, the procedure with its name
    // and arguments, must be there.
    if ((2 != in_node->GetChildCount()) || IsNull(GetChildOf(in_node, 1)))
    {
        SETHROW_INVALID_PT(AE_PROCEDURE_BUILDER_UNIT);
    }
    AEProcCallInfo info(BuildProcInfo(in_node));
    m_nodePtr = AutoPtr<AEProcedure>(new AEProcedure(info.m_procedure, info.m_arguments, info.m_hasReturnValue));
}

AEProcCallInfo AEProcedureBuilder::BuildProcInfo(PSParseNode* in_callNode)
{
    TOLVA_ASSERT(in_callNode);
    if (2 != in_callNode->GetChildCount())
    {
        SETHROW_INVALID_PT(AE_PROCEDURE_BUILDER_UNIT);
    }
    // The procedure node holds the name node and the argument list. The name node in turn holds an
    // optional qualifier (catalog, then schema) and the bare name.
    PSParseNode* procedure = GetChildOf(in_callNode, 1);
    PSParseNode* nameNode = GetChildOf(procedure, 0);
    PSParseNode* qualifier = GetChildOf(nameNode, 0);
    const tolva_wstring name(GetChildOf(nameNode, 1)->ToString());
    tolva_wstring catalog;
    tolva_wstring schema;
    if (!IsNull(qualifier))
    {
        GetIdentifier(GetChildOf(qualifier, 0), catalog);
        GetIdentifier(GetChildOf(qualifier, 1), schema);
    }
    // The next call may change catalog and schema in place. These copies keep what the statement
    // said, so that the error for an unknown procedure shows the name as written, without parts
    // that were filled in.
    const tolva_wstring writtenCatalog(catalog);
    const tolva_wstring writtenSchema(schema);
    DSIExtDataEngineContext* context = m_dataEngine->GetContext();
    TOLVA_ASSERT(context);
    AEUtils::AdjustCatalogAndSchema(context, catalog, schema, true);

    AEProcCallInfo info;
    info.m_procedure = m_dataEngine->OpenProcedure(catalog, schema, name);
    if (info.m_procedure.IsNull())
    {
        const tolva_wstring separator(GetCatalogNameSeparator(*context));
        TOLVA_THROW(SESqlErrorException(
            SESqlError(SE_ERR_STORED_PROCEDURE_NOT_FOUND),
            std::vector<tolva_wstring>(1, GetSchemaQualifiedNameForEntity(!writtenSchema.IsEmpty(), writtenCatalog,
                                                                          writtenSchema, name, separator))));
    }
    // A call that may write is refused on a read-only connection before a
    // value is bound, like every statement that changes data.
    if (info.m_procedure->ChangesData())
    {
        AEUtils::CheckReadOnly(context, SE_CALL_STR);
    }
    // The arguments come after the open because BuildParamsList reads the procedure's parameter
    // list, and after the read-only check so that a refused call adds no parameters to the
    // context.
    BuildParamsList(in_callNode, info);
    return info;
}

void AEProcedureBuilder::BuildParamsList(PSParseNode* in_callNode, AEProcCallInfo& io_info)
{
    io_info.m_hasReturnValue = false;
    io_info.m_arguments = AutoPtr<AEValueList>(new AEValueList());
    // The scope is made from the engine alone and is not nested in that of a query.
    SharedPtr<AEQueryScope> scope(AEQueryScope::CreateQueryScope(*m_dataEngine));
    AEValueExprBuilder valueBuilder(scope);

    PSParseNode* target = GetChildOf(in_callNode, 0);
    if (!IsNull(target))
    {
        // The return value's target takes the first place in the list, and m_hasReturnValue tells
        // the node that the first entry is that target and not an argument.
        io_info.m_hasReturnValue = true;
        io_info.m_arguments->AddNode(valueBuilder.Build(target));
    }
    PSParseNode* arguments = GetChildOf(GetChildOf(in_callNode, 1), 1);
    // A missing list differs from an empty one: a call without parentheses ends here with no
    // default markers, while empty parentheses go on to the block below.
    if (IsNull(arguments))
    {
        return;
    }
    if (0 == arguments->GetChildCount())
    {
        // Empty parentheses: every parameter but the return value takes its default.
        std::vector<DSIExtParameterMetadata*>* parameters = io_info.m_procedure->GetParameters();
        // With no parameters, or with the return value as the only one, there is nothing to take a
        // default.
        if ((nullptr == parameters) ||
            ((1 == parameters->size()) && (DSI_PARAM_RETURN_VALUE == (*parameters)[0]->GetParameterType())))
        {
            return;
        }
        DSIExtDataEngineContext* context = m_dataEngine->GetContext();
        TOLVA_ASSERT(context);
        tolva_uint16 number = 1;
        // The number counts the return value as well, although it gets no marker. For a return
        // value followed by two parameters the markers are numbered 2 and 3; without a return
        // value they would be 1 and 2.
        for (const DSIExtParameterMetadata* parameter : *parameters)
        {
            if (DSI_PARAM_RETURN_VALUE != parameter->GetParameterType())
            {
                AEParameter* marker = new AEParameter(number, true, context);
                // The argument list takes ownership through the SharedPtr before the context is
                // given the same raw pointer, so the marker already has an owner when it is
                // registered.
                io_info.m_arguments->AddNode(SharedPtr<AEValueExpr>(marker));
                context->AddParameter(marker);
            }
            ++number;
        }
        return;
    }
    // Written arguments are added in their order, after the return value's target if there is one.
    for (size_t i = 0; i < arguments->GetChildCount(); ++i)
    {
        io_info.m_arguments->AddNode(valueBuilder.Build(GetChildOf(arguments, i)));
    }
}
