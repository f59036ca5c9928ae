// What the tests of the relational and statement nodes share: small
// relations with typed columns, column references to them, and the shape
// of a raised error.
#pragma once

#include "value_test_support.h"

#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/AETree/Value/AEColumn.h"
#include "VAZAziruz/DSIExt/DSIExtCoercionHandler.h"

#include <sqlext.h>
#include <string>
#include <utility>
#include <vector>

namespace RelationalTest {

using namespace ValueTest;

// A test table of INTEGER columns, owned by the caller.
inline AutoPtr<AERelationalExpr> Table(const std::string& in_name, const std::vector<std::string>& in_columns)
{
    return AutoPtr<AERelationalExpr>(new TestTable(in_name, in_columns));
}

// A test table whose columns have the given names and types.
inline AutoPtr<AERelationalExpr> TableOfTypes(const std::string& in_name,
                                             const std::vector<std::pair<std::string, tolva_int16> >& in_columns)
{
    std::vector<std::string> names;
    for (const auto& column : in_columns)
    {
        names.push_back(column.first);
    }
    TestTable* table = new TestTable(in_name, names);
    for (size_t i = 0; i < in_columns.size(); ++i)
    {
        table->ColumnAt(i).Typed(in_columns[i].second, 20);
    }
    return AutoPtr<AERelationalExpr>(table);
}

inline TestTable& AsTestTable(AERelationalExpr& in_relation)
{
    return static_cast<TestTable&>(in_relation);
}

// A reference to column in_column of in_relation (a named relation).
inline SharedPtr<AEValueExpr> ColumnOf(AERelationalExpr& in_relation, tolva_uint16 in_column)
{
    return SharedPtr<AEValueExpr>(new AEColumn(in_relation.GetAsNamedRelationalExpr(), in_column));
}

inline std::string ColumnName(DSI::IColumn* in_column)
{
    tolva_wstring name;
    in_column->GetName(name);
    return Text(name);
}

inline std::vector<std::string> ColumnNames(const AEQueryOperation& in_operation)
{
    std::vector<std::string> names;
    for (tolva_uint16 i = 0; i < in_operation.GetColumnCount(); ++i)
    {
        names.push_back(ColumnName(in_operation.GetColumn(i)));
    }
    return names;
}

// A list of the given values.
inline AutoPtr<AEValueList> ValueListOf(const std::vector<SharedPtr<AEValueExpr> >& in_values)
{
    AutoPtr<AEValueList> list(new AEValueList());
    for (const SharedPtr<AEValueExpr>& value : in_values)
    {
        list->AddNode(value);
    }
    return list;
}

// The key and parameters of what in_call raises.
inline ::testing::AssertionResult Raises(const std::function<void()>& in_call, const std::string& in_key,
                                         const std::vector<std::string>& in_params = std::vector<std::string>())
{
    const ThrownError thrown = ThrownBy(in_call);
    if (thrown.m_key != in_key)
    {
        return ::testing::AssertionFailure() << "raised \"" << thrown.m_key << "\", not " << in_key;
    }
    if (!in_params.empty() && (thrown.m_params != in_params))
    {
        std::string params;
        for (const std::string& param : thrown.m_params)
        {
            params += " [" + param + "]";
        }
        return ::testing::AssertionFailure() << "parameters" << params;
    }
    return ::testing::AssertionSuccess();
}

// A test table that counts its destruction.
class CountedTable : public TestTable
{
public:
    CountedTable(const std::string& in_name, int& io_destroyed) : TestTable(in_name, {"a"}), m_destroyed(io_destroyed)
    {
    }
    ~CountedTable() override { ++m_destroyed; }

private:
    int& m_destroyed;
};

class RelationalNodes : public ValueNodes
{
protected:
    DSIExtCoercionHandler m_handler;
};

} // namespace RelationalTest
