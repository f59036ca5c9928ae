// What the tests of the statement nodes share: a data engine's context
// whose supported conversions the test lists, target tables over the
// data-engine tests' in-memory tables, column references and literals.
#pragma once

#include "AETreeTestPredicates.h"
#include "relational_test_support.h"

#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "VAZAziruz/AETree/Boolean/AEBooleanTrue.h"
#include "VAZAziruz/AETree/Relational/AETable.h"
#include "VAZAziruz/AETree/Value/AELiteral.h"

namespace StatementTest {

using namespace RelationalTest;
using AETreeTest::PredicateTest;

typedef std::vector<std::pair<std::string, tolva_int16> > ColumnTypes;

class StatementNodes : public PredicateTest
{
protected:
    // A table of the data store with the given columns.
    static AutoPtr<AETable> Target(const ColumnTypes& in_columns)
    {
        return AutoPtr<AETable>(new AETable(EngineTest::MakeMemoryTable(in_columns)));
    }

    // References to columns of a target, in the order given.
    static AutoPtr<AEValueList> ColumnsOf(AETable& in_table, const std::vector<tolva_uint16>& in_columns)
    {
        AutoPtr<AEValueList> list(new AEValueList());
        for (tolva_uint16 column : in_columns)
        {
            list->AddNode(ColumnOf(in_table, column));
        }
        return list;
    }

    static SharedPtr<AEColumn> ColumnRef(AETable& in_table, tolva_uint16 in_column)
    {
        return SharedPtr<AEColumn>(new AEColumn(&in_table, in_column));
    }

    static SharedPtr<AEValueExpr> Literal(PSLiteralType in_type, const char* in_text)
    {
        return SharedPtr<AEValueExpr>(new AELiteral(in_type, tolva_wstring(in_text), false, true));
    }

    static AutoPtr<AEBooleanExpr> True() { return AutoPtr<AEBooleanExpr>(new AEBooleanTrue()); }

    void Allow(tolva_int16 in_source, tolva_int16 in_target)
    {
        Conversions().m_allowed.insert(std::make_pair(in_source, in_target));
    }

    static std::string TypeName(tolva_int16 in_type)
    {
        return SingletonWrapperT<SqlDataTypeUtilities>::GetInstance()->GetStringForSqlType(in_type).GetAsUTF8();
    }
};

} // namespace StatementTest
