/*
 * Reads parse nodes for the builders and makes result columns from parsed definitions. The helpers
 * rest on one convention: an absent optional part is a node of kind PS_DT_NULL and not a null
 * pointer, so pointers are asserted and absence is tested with IsNull. GetColumnType uses them to
 * collect a type's name and parameters as text, and CreateColumn passes that text on to the column
 * factory.
 */
#include "VAZAziruz/AEBuilder/AEParseNodeUtils.h"

#include "DSI/Client/DSIResultSetColumn.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "VAZAziruz/AEBuilder/AEQueryScope.h"
#include "VAZAziruz/DSIExt/DSIExtColumnFactory.h"
#include "VAZAziruz/DSIExt/DSIExtCustomBehaviorProvider.h"
#include "VAZAziruz/DSIExt/DSIExtDataEngineContext.h"
#include "VAZAziruz/Parser/PSIntervalDataTypeParseNode.h"
#include "VAZAziruz/Parser/PSNonTerminalParseNode.h"

#include <vector>

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

bool Tolva::VAZAziruz::IsNull(const PSParseNode* in_node)
{
    TOLVA_ASSERT(in_node);
    return PS_DT_NULL == in_node->GetDataType();
}

void Tolva::VAZAziruz::GetIdentifier(const PSParseNode* in_node, tolva_wstring& out_text)
{
    if (!IsNull(in_node))
    {
        out_text = in_node->ToString();
    }
}

PSParseNode* Tolva::VAZAziruz::GetChildOf(const PSParseNode* in_node, size_t in_index)
{
    TOLVA_ASSERT(in_node);
    PSParseNode* child = in_node->GetChild(in_index);
    TOLVA_ASSERT(child);
    return child;
}

bool Tolva::VAZAziruz::HasPresentChildren(const PSParseNode* in_node, size_t in_count)
{
    TOLVA_ASSERT(in_node);
    // Comparing the counts first keeps the loop's indexes within the children. With in_count 0, a
    // childless node gives true.
    if (in_count != in_node->GetChildCount())
    {
        return false;
    }
    for (size_t i = 0; i < in_count; ++i)
    {
        if (IsNull(GetChildOf(in_node, i)))
        {
            return false;
        }
    }
    return true;
}

bool Tolva::VAZAziruz::IsNonTerminalOf(const PSParseNode* in_node, int in_type)
{
    TOLVA_ASSERT(in_node);
    return (PS_DT_PARENT == in_node->GetDataType()) && (in_type == in_node->GetNonTerminalType());
}

PSNonTerminalParseNode* Tolva::VAZAziruz::GetNonTerminalChild(const PSParseNode* in_node, size_t in_index,
                                                              int in_type)
{
    PSParseNode* child = GetChildOf(in_node, in_index);
    // A placeholder and a node of another kind both end in null, so a caller that must tell them
    // apart has to look at the child itself.
    if ((PS_DT_PARENT != child->GetDataType()) || (in_type != child->GetNonTerminalType()))
    {
        return nullptr;
    }
    return child->GetAsNonTerminalParseNode();
}

bool Tolva::VAZAziruz::GetColumnType(PSParseNode* in_dataType, DSIExtDataEngineContext& in_context,
                                     tolva_wstring& out_typeName, std::vector<tolva_wstring>& out_parameters)
{
    TOLVA_ASSERT(in_dataType);
    // The node must be the data-type parent, as its first child is read at once; a bare interval
    // node does not fit here.
    PSParseNode* typeNode = GetChildOf(in_dataType, 0);
    if (PS_DT_INTERVAL_DATATYPE == typeNode->GetDataType())
    {
        const PSIntervalDataTypeParseNode* interval = static_cast<const PSIntervalDataTypeParseNode*>(typeNode);
        // Both precisions are added, the leading one first: INTERVAL DAY(3) TO SECOND(6) gives "3"
        // and "6". The vector is appended to and not cleared, so the caller passes an empty one.
        out_parameters.push_back(NumberConverter::ConvertUInt32ToWString(interval->GetLeadingFieldPrecision()));
        out_parameters.push_back(NumberConverter::ConvertUInt32ToWString(interval->GetFractionalSecondsPrecision()));
        out_typeName = in_context.GetSqlDataTypeUtilities().GetStringForSqlType(interval->GetSqlType());
        return true;
    }
    GetIdentifier(typeNode, out_typeName);
    PSParseNode* parameterList = GetChildOf(in_dataType, 1);
    if (!IsNull(parameterList))
    {
        for (size_t i = 0; i < parameterList->GetChildCount(); ++i)
        {
            // A fresh string for each entry matters, because GetIdentifier leaves its target alone
            // for a placeholder; a string kept across rounds would repeat the previous text.
            // DECIMAL(10, 2) gives "10" and "2".
            tolva_wstring parameter;
            GetIdentifier(GetChildOf(parameterList, i), parameter);
            out_parameters.push_back(parameter);
        }
    }
    return false;
}

AutoPtr<DSIResultSetColumn> Tolva::VAZAziruz::CreateColumn(PSParseNode* in_node, AEQueryScope& in_queryScope)
{
    TOLVA_ASSERT(in_node);
    const PSNonTerminalType type = in_node->GetNonTerminalType();
    TOLVA_ASSERT((PS_NT_COLUMN_DEFINITION == type) || (PS_NT_RETURNING_CLAUSE == type));
    tolva_wstring columnName;
    PSParseNode* dataType = nullptr;
    if (PS_NT_COLUMN_DEFINITION == type)
    {
        // Only the name and the type are read from the three children, and the factory is told
        // that nullability is unknown.
        TOLVA_ASSERT(3 == in_node->GetChildCount());
        GetIdentifier(GetChildOf(in_node, 0), columnName);
        dataType = GetChildOf(in_node, 1);
    }
    else
    {
        // A returning clause has its type as the first child, and columnName stays empty.
        dataType = GetChildOf(in_node, 0);
    }

    DSIExtDataEngineContext* context = in_queryScope.GetContext();
    tolva_wstring typeName;
    std::vector<tolva_wstring> parameters;
    // The returned interval flag is not needed, since an interval reaches the factory as a name
    // and parameters like any other type.
    GetColumnType(dataType, *context, typeName, parameters);

    DSIExtColumnFactory* columnFactory = context->GetCustomBehaviorProvider()->GetColumnFactory();
    TOLVA_ASSERT(columnFactory);
    const tolva_wstring none;
    return columnFactory->CreateColumn(none, none, none, columnName, typeName, parameters, DSI_NULLABLE_UNKNOWN);
}
