// The types markers take from the statements they stand in: the target
// columns of INSERT ... VALUES and the parameters of a procedure call.
#include "statement_test_support.h"

#include "DSI/Client/DSIResultSetColumns.h"
#include "VAZAziruz/AETree/Relational/AEInsertionTable.h"
#include "VAZAziruz/AETree/Relational/AEProcedure.h"
#include "VAZAziruz/AETree/Statement/AEInsert.h"
#include "VAZAziruz/AETree/Value/AEParameter.h"
#include "VAZAziruz/DSIExt/DSIExtParameterMetadata.h"
#include "VAZAziruz/DSIExt/DSIExtProcedure.h"

using namespace StatementTest;

namespace {

class MarkersInStatements : public StatementNodes
{
protected:
    SharedPtr<AEParameter> Marker(tolva_uint16 in_index)
    {
        return SharedPtr<AEParameter>(new AEParameter(in_index, false, Context()));
    }

    // INSERT INTO t [(columns)] VALUES (markers): t has an INTEGER a, a
    // VARCHAR b that takes no NULL, and a DATE c.
    AutoPtr<AEInsert> InsertMarkers(const std::vector<tolva_uint16>& in_columns,
                                    const std::vector<SharedPtr<AEParameter> >& in_markers)
    {
        AutoPtr<AETable> target = Target({{"a", SQL_INTEGER}, {"b", SQL_VARCHAR}, {"c", SQL_TYPE_DATE}});
        const_cast<DSIColumnMetadata&>(target->GetColumn(1)->GetColumnMetadata()).m_nullable = DSI_NO_NULLS;
        AutoPtr<AEValueList> listed = ColumnsOf(*target, in_columns);
        AutoPtr<IColumns> receiving(new DSIResultSetColumns(false));
        for (size_t i = 0; i < in_markers.size(); ++i)
        {
            const tolva_uint16 position = in_columns.empty() ? static_cast<tolva_uint16>(i) : in_columns[i];
            static_cast<DSIResultSetColumns&>(*receiving).AddColumn(target->GetColumn(position));
        }
        AutoVector<AEValueList> rows;
        AutoPtr<AEValueList> row(new AEValueList());
        for (const SharedPtr<AEParameter>& marker : in_markers)
        {
            row->AddNode(marker);
        }
        rows.push_back(row.Detach());
        AutoPtr<AERelationalExpr> source(new AEInsertionTable(receiving, rows));
        return AutoPtr<AEInsert>(new AEInsert(target, listed, source, Context()));
    }
};

TEST_F(MarkersInStatements, InsertMarkersTakeTheirTargetColumns)
{
    for (const tolva_int16 type : {SQL_INTEGER, SQL_VARCHAR, SQL_TYPE_DATE})
    {
        Allow(type, type);
    }
    // INSERT INTO t (b, a) VALUES (?, ?)
    SharedPtr<AEParameter> first = Marker(1);
    SharedPtr<AEParameter> second = Marker(2);
    AutoPtr<AEInsert> listed = InsertMarkers({1, 0}, {first, second});
    EXPECT_EQ(SQL_VARCHAR, first->GetMetadata()->GetSqlType());
    EXPECT_EQ(DSI_NO_NULLS, first->GetNullable());
    EXPECT_EQ(SQL_INTEGER, second->GetMetadata()->GetSqlType());
    EXPECT_EQ(DSI_NULLABLE, second->GetNullable());

    // Without a column list the markers take the table's columns in order.
    SharedPtr<AEParameter> a = Marker(1);
    SharedPtr<AEParameter> b = Marker(2);
    SharedPtr<AEParameter> c = Marker(3);
    AutoPtr<AEInsert> all = InsertMarkers({}, {a, b, c});
    EXPECT_EQ(SQL_INTEGER, a->GetMetadata()->GetSqlType());
    EXPECT_EQ(SQL_VARCHAR, b->GetMetadata()->GetSqlType());
    EXPECT_EQ(DSI_NO_NULLS, b->GetNullable());
    EXPECT_EQ(SQL_TYPE_DATE, c->GetMetadata()->GetSqlType());
}

// A procedure of the given parameters (number, direction, type), each
// named p<number>.
class NamedParameterProcedure : public EngineTest::TestProcedure
{
public:
    struct Described
    {
        tolva_uint16 m_number;
        DSIParameterType m_direction;
        tolva_int16 m_type;
        bool m_hasDefault;
    };

    explicit NamedParameterProcedure(const std::vector<Described>& in_parameters)
        : TestProcedure(tolva_wstring("c"), tolva_wstring("s"), tolva_wstring("proc"))
    {
        for (const Described& parameter : in_parameters)
        {
            m_parameters.push_back(new DSIExtParameterMetadata(parameter.m_number, parameter.m_direction,
                                                               parameter.m_type, false, parameter.m_hasDefault));
            m_parameters.back()->SetName(tolva_wstring("p") + tolva_wstring(static_cast<tolva_char>('0' + parameter.m_number), 1));
        }
    }
};

TEST_F(MarkersInStatements, ProcedureMarkersTakeTheParametersTheyBind)
{
    // {? = call proc(?)} against a procedure that returns nothing: the
    // return marker is an INTEGER output, the next binds parameter 0.
    SharedPtr<DSIExtProcedure> noReturn(
        new NamedParameterProcedure({{0, DSI_PARAM_INPUT_OUTPUT, SQL_DOUBLE, false}}));
    SharedPtr<AEParameter> target = Marker(1);
    SharedPtr<AEParameter> argument = Marker(2);
    AutoPtr<AEValueList> arguments(new AEValueList());
    arguments->AddNode(target);
    arguments->AddNode(argument);
    AEProcedure call(noReturn, arguments, true);
    EXPECT_EQ(SQL_INTEGER, target->GetMetadata()->GetSqlType());
    EXPECT_EQ(DSI_PARAM_OUTPUT, target->GetParameterType());
    EXPECT_TRUE(target->IsUnnamed());
    EXPECT_EQ(SQL_DOUBLE, argument->GetMetadata()->GetSqlType());
    EXPECT_EQ(DSI_PARAM_INPUT_OUTPUT, argument->GetParameterType());
    tolva_wstring name;
    argument->GetName(name);
    EXPECT_EQ("p0", Text(name));
    EXPECT_FALSE(argument->IsUnnamed());

    // call proc(?) against a procedure that returns a value: the marker
    // binds the first parameter after the return value.
    SharedPtr<DSIExtProcedure> returning(new NamedParameterProcedure(
        {{0, DSI_PARAM_RETURN_VALUE, SQL_INTEGER, false}, {1, DSI_PARAM_INPUT, SQL_TYPE_DATE, true}}));
    SharedPtr<AEParameter> only = Marker(1);
    AutoPtr<AEValueList> single(new AEValueList());
    single->AddNode(only);
    AEProcedure plain(returning, single, false);
    EXPECT_EQ(SQL_TYPE_DATE, only->GetMetadata()->GetSqlType());
    EXPECT_TRUE(only->HasDefaultValue());
    EXPECT_EQ(DSI_PARAM_INPUT, only->GetParameterType());
}

} // namespace
