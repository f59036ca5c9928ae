// The engine's names of PIVOT measure columns.
#include "VAZAziruz/DSIExt/DSIExtPivotColumnGenerator.h"

#include "VAZAziruz/AETree/AEPivotColumn.h"
#include "VAZAziruz/Parser/PSParseNode.h"
#include "VAZAziruz/Parser/PSSql92Generator.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// A value's part of the name.
tolva_wstring PivotValueText(PSParseNode& in_node)
{
    // A node with children has no single text of its own, so its SQL is generated from the whole
    // subtree.
    if (PS_DT_PARENT == in_node.GetDataType())
    {
        PSSql92Generator generator(true, false);
        return generator.GenerateSqlFragment(&in_node);
    }
    tolva_wstring text = in_node.ToString();
    const tolva_int32 length = text.GetLength();
    // The length test keeps a lone quote from counting as both the opening and the closing one.
    // 'Q1' has length 4, so Substr(1, 2) gives Q1.
    if ((PS_DT_LITERAL == in_node.GetDataType()) && (length > 1) && (L'\'' == text.CharAt(0)) &&
        (L'\'' == text.CharAt(length - 1)))
    {
        return text.Substr(1, length - 2);
    }
    return text;
}

} // namespace

tolva_wstring DSIExtPivotColumnGenerator::GenerateColumnName(const tolva_wstring& in_aggregateAlias,
                                                            const AEPivotColumn& in_item,
                                                            std::vector<PSParseNode*>& in_valueNodes)
{
    tolva_wstring name = in_item.GetName();
    // The item's alias wins outright; the values are looked at only without one. Value texts 2020
    // and Q1 with the aggregate alias total give 2020_Q1_total.
    if (name.IsEmpty())
    {
        name = tolva_wstring(L"");
        for (size_t i = 0; i < in_valueNodes.size(); ++i)
        {
            if (0 != i)
            {
                name += tolva_wstring(L"_");
            }
            name += PivotValueText(*in_valueNodes[i]);
        }
    }
    // Added after an item alias as well, which keeps the columns of several aliased aggregates
    // over one item apart.
    if (!in_aggregateAlias.IsNull())
    {
        name += tolva_wstring(L"_") + in_aggregateAlias;
    }
    return name;
}
