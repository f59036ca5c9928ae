// Native queries: the text passed through, the PASSING values with their
// names and types, the result columns declared by COLUMNS or reported by
// the data store, and their refusals.
#include "builder_test_support.h"

#include "DSI/Client/DSIResultSetColumn.h"
#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/AETree/Relational/AENativeRelationalExpr.h"
#include "VAZAziruz/DSIExt/DSIExtNativeResultSet.h"

#include <sqlext.h>

namespace BuilderTest {
namespace {

// The native result of the tests: without a COLUMNS clause it reports one
// INTEGER column per value passed, named after the value; it widens every
// passed integer to BIGINT and takes the type of a value named "untyped"
// away.
class TestNativeResult : public DSIExtNativeResultSet
{
public:
    TestNativeResult(const tolva_wstring& in_text, const std::vector<tolva_wstring>& in_names)
        : DSIExtNativeResultSet(in_text), m_names(in_names)
    {
    }

    AutoPtr<IColumns> GetColumns(const AEValueList& in_values) override
    {
        AutoPtr<DSIResultSetColumns> columns(new DSIResultSetColumns(true));
        for (size_t i = 0; i < in_values.GetChildCount(); ++i)
        {
            columns->AddColumn(NewColumn(m_names[i].IsEmpty() ? "v" + std::to_string(i) : m_names[i].GetAsUTF8(),
                                         SQL_INTEGER));
        }
        return AutoPtr<IColumns>(columns.Detach());
    }
    void UpdateParameterMetadata(AutoVector<SqlTypeMetadata>& io_types, bool) override
    {
        for (size_t i = 0; i < io_types.size(); ++i)
        {
            if (m_names[i] == tolva_wstring("untyped"))
            {
                delete io_types.Release(i);
            }
            else if ((nullptr != io_types[i]) && io_types[i]->IsIntegerType())
            {
                delete io_types.Release(i);
                *(io_types.begin() + i) =
                    SingletonWrapperT<SqlTypeMetadataFactory>::GetInstance()->CreateNewSqlTypeMetadata(SQL_BIGINT);
            }
        }
    }

private:
    std::vector<tolva_wstring> m_names;
};

class NativeQueries : public TreeBuilder
{
protected:
    NativeQueries()
    {
        m_engine->m_createNativeResult = [](const tolva_wstring& in_text, const std::vector<tolva_wstring>& in_names) {
            return SharedPtr<DSIExtNativeResultSet>(new TestNativeResult(in_text, in_names));
        };
    }

    // The native node of the text: its text, its values as name:type, and
    // its columns as name:type.
    std::string NativeOf(const std::string& in_sql)
    {
        AutoPtr<AEStatement> statement(Build(in_sql));
        if (statement.IsNull())
        {
            return std::string();
        }
        AENativeRelationalExpr* native = statement->GetChild(0)->GetAsRelationalExpr()->GetAsNativeRelationalExpr();
        std::string text = native->GetNativeResultSet()->GetNativeText().GetAsUTF8() + " passing [";
        for (size_t i = 0; i < native->GetParamNames().size(); ++i)
        {
            text += (0 == i ? "" : ", ") + native->GetParamNames()[i].GetAsUTF8() + ":" +
                    std::to_string(native->GetParamMetadata()[i]->GetSqlType());
        }
        text += "] columns [";
        for (tolva_uint16 i = 0; i < native->GetColumnCount(); ++i)
        {
            tolva_wstring name;
            native->GetColumn(i)->GetName(name);
            text += (0 == i ? "" : ", ") + name.GetAsUTF8() + ":" +
                    std::to_string(native->GetColumn(i)->GetMetadata()->GetSqlType());
        }
        return text + "]";
    }
};

TEST_F(NativeQueries, ValuesAndColumns)
{
    struct NativeCase
    {
        const char* m_sql;
        std::string m_native;
    };
    const std::string integer = std::to_string(SQL_INTEGER);
    const std::string varchar = std::to_string(SQL_VARCHAR);
    const std::string bigint = std::to_string(SQL_BIGINT);
    for (const NativeCase& c : std::vector<NativeCase>{
             {"{NATIVE 'q' COLUMNS (a INTEGER, b VARCHAR(10))}",
              "q passing [] columns [a:" + integer + ", b:" + varchar + "]"},
             // A value without a type takes its own; the data store may widen
             // the types; an unnamed value has an empty name; a declared
             // type name the engine does not know gives type 0.
             {"{NATIVE 'q' PASSING (1 AS x, 'y' : VARCHAR, 2.5 AS z, 'w' : NOSUCHTYPE AS w) COLUMNS (a INTEGER)}",
              "q passing [x:" + bigint + ", :" + varchar + ", z:" + std::to_string(SQL_DECIMAL) + ", w:0] columns [a:" +
                  integer + "]"},
             // Without COLUMNS the data store reports the columns.
             {"{NATIVE 'q' PASSING (1 AS x, 2) COLUMNS ()}",
              "q passing [x:" + bigint + ", :" + bigint + "] columns [x:" + integer + ", v1:" + integer + "]"},
         })
    {
        EXPECT_EQ(c.m_native, NativeOf(c.m_sql)) << c.m_sql;
    }
}

TEST_F(NativeQueries, Refusals)
{
    struct ErrorCase
    {
        const char* m_sql;
        const char* m_key;
        std::vector<std::string> m_parameters;
    };
    for (const ErrorCase& c : std::vector<ErrorCase>{
             // Names of COLUMNS compare as the connection's identifiers do.
             {"{NATIVE 'q' COLUMNS (a INTEGER, A INTEGER)}", "NonUniqueColRef", {"A"}},
             {"{NATIVE 'q' COLUMNS (a NOSUCHTYPE)}", "InvalidSqlDataTypeSpecified", {"NOSUCHTYPE"}},
             // A value left without a type cannot be passed.
             {"{NATIVE 'q' PASSING (1 AS untyped) COLUMNS (a INTEGER)}", "InvalidSqlDataTypeSpecified", {"NULL"}},
             {"{NATIVE 'q' PASSING (z AS x) COLUMNS (a INTEGER)}", "ColumnNotFound", {"z"}},
         })
    {
        const BuildError error = ErrorOf(c.m_sql);
        EXPECT_EQ(c.m_key, error.m_key) << c.m_sql;
        EXPECT_EQ(c.m_parameters, error.m_parameters) << c.m_sql;
    }
    SetIdentifierCases(SQL_IC_SENSITIVE, SQL_IC_SENSITIVE);
    RenewEngine();
    m_engine->m_createNativeResult = [](const tolva_wstring& in_text, const std::vector<tolva_wstring>& in_names) {
        return SharedPtr<DSIExtNativeResultSet>(new TestNativeResult(in_text, in_names));
    };
    EXPECT_NE(std::string(), NativeOf("{NATIVE 'q' COLUMNS (a INTEGER, A INTEGER)}"));
    // A data engine without native queries refuses them.
    RenewEngine();
    EXPECT_EQ("FuncNotSupported", ErrorOf("{NATIVE 'q' COLUMNS (a INTEGER)}").m_key);
}

} // namespace
} // namespace BuilderTest
