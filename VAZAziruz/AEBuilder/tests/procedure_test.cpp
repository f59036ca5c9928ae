// Procedure calls: the procedure opened by its name, its arguments (the
// return-value target first, default markers for empty parentheses), the
// refusal of an unknown procedure, and of a procedure that writes on a
// read-only connection.
#include "builder_test_support.h"

#include "VAZAziruz/AETree/Relational/AEProcedure.h"
#include "VAZAziruz/AETree/Statement/AEProcedureCall.h"
#include "VAZAziruz/AETree/Value/AEParameter.h"
#include "VAZAziruz/DSIExt/DSIExtParameterMetadata.h"
#include "VAZAziruz/DSIExt/DSIExtProcedure.h"

namespace BuilderTest {
namespace {

// A procedure of the given parameter directions (in order), numbered from
// 0; each input has a default.
class ListedProcedure : public TestProcedure
{
public:
    ListedProcedure(const tolva_wstring& in_catalog, const tolva_wstring& in_name,
                    const std::vector<DSIParameterType>& in_directions, bool in_changesData)
        : TestProcedure(in_catalog, tolva_wstring(), in_name), m_changesData(in_changesData)
    {
        tolva_uint16 number = 0;
        for (DSIParameterType direction : in_directions)
        {
            m_parameters.push_back(
                new DSIExtParameterMetadata(number++, direction, SQL_INTEGER, false, DSI_PARAM_INPUT == direction));
        }
    }

    bool ChangesData() const override { return m_changesData; }

private:
    bool m_changesData;
};

class ProcedureCalls : public TreeBuilder
{
protected:
    ProcedureCalls() { Offer(); }

    // The engine opens "p" (two inputs), "f" (a return value and two
    // inputs), "r" (its return value only) and "reader" (an input; it
    // changes nothing), and records each name asked for.
    void Offer()
    {
        m_engine->m_openProcedure = [this](const tolva_wstring& in_name) {
            m_asked.push_back(in_name.GetAsUTF8());
            const std::string name = in_name.GetAsUTF8();
            std::vector<DSIParameterType> directions;
            bool changesData = true;
            if ("p" == name)
            {
                directions = {DSI_PARAM_INPUT, DSI_PARAM_INPUT};
            }
            else if ("f" == name)
            {
                directions = {DSI_PARAM_RETURN_VALUE, DSI_PARAM_INPUT, DSI_PARAM_INPUT};
            }
            else if ("r" == name)
            {
                directions = {DSI_PARAM_RETURN_VALUE};
            }
            else if ("reader" == name)
            {
                directions = {DSI_PARAM_INPUT};
                changesData = false;
            }
            else
            {
                return SharedPtr<DSIExtProcedure>();
            }
            return SharedPtr<DSIExtProcedure>(new ListedProcedure(tolva_wstring("db"), in_name, directions, changesData));
        };
    }

    // The call's arguments in short: markers as ?n, or ?n* for a default.
    std::string ArgumentsOf(const std::string& in_sql)
    {
        AutoPtr<AEStatement> statement(Build(in_sql));
        if (statement.IsNull())
        {
            return std::string();
        }
        const AEProcedure* procedure = statement->GetChild(0)->GetAsRelationalExpr()->GetAsProcedure();
        std::string text;
        if (0 == procedure->GetChildCount())
        {
            return "<none>";
        }
        const AENode* arguments = procedure->GetChild(0);
        for (size_t i = 0; i < arguments->GetChildCount(); ++i)
        {
            const AENode* argument = arguments->GetChild(i);
            std::string shown = ShapeOf(argument);
            if (AE_NT_VX_PARAMETER == argument->GetNodeType())
            {
                const AEParameter* marker = static_cast<const AEParameter*>(argument);
                shown = "?" + std::to_string(marker->GetIndex()) + (marker->UseDefaultValue() ? "*" : "");
            }
            text += (text.empty() ? "" : ", ") + shown;
        }
        return text;
    }

    std::vector<std::string> m_asked;
};

TEST_F(ProcedureCalls, ArgumentsTargetsAndDefaults)
{
    struct CallCase
    {
        const char* m_sql;
        const char* m_arguments;
    };
    for (const CallCase& c : std::vector<CallCase>{
             {"{CALL p(1, ?)}", "1, ?1"},
             {"{? = CALL f(1, 2)}", "?1, 1, 2"},
             // Empty parentheses: a default for each parameter but the
             // return value, numbered by the parameter's position.
             {"{CALL p()}", "?1*, ?2*"},
             {"{CALL f()}", "?2*, ?3*"},
             {"{? = CALL f()}", "?1, ?2*, ?3*"},
             {"{CALL r()}", ""},
             // Without parentheses nothing is supplied.
             {"{CALL r}", ""},
             {"{CALL db.p(1, 2)}", "1, 2"},
         })
    {
        EXPECT_EQ(c.m_arguments, ArgumentsOf(c.m_sql)) << c.m_sql;
    }
    EXPECT_EQ(Lines({"AEProcedureCall", "    AEProcedure: ", "        AEValueList",
                     "            AELiteral: 1; Unsigned Integer Literal", "            AEParameter"}),
              TreeOf("{CALL p(1, ?)}"));
    // The default markers are parameters of the statement.
    AutoPtr<AEStatement> statement(Build("{CALL f()}"));
    ASSERT_FALSE(statement.IsNull());
    EXPECT_EQ(2u, m_engine->GetContext()->GetParameters().size());
    EXPECT_TRUE(m_engine->GetContext()->GetNonDefaultParameters().empty());
}

TEST_F(ProcedureCalls, Refusals)
{
    struct ErrorCase
    {
        const char* m_sql;
        const char* m_key;
        std::vector<std::string> m_parameters;
    };
    for (const ErrorCase& c : std::vector<ErrorCase>{
             {"{CALL nosuch(1)}", "StoredProcedureNotFound", {"nosuch"}},
             {"{CALL db.nosuch(1)}", "StoredProcedureNotFound", {".db.nosuch"}},
             {"{CALL p(1)}", "InvalidNumberProcedureParameters", {}},
             {"{CALL p}", "InvalidNumberProcedureParameters", {}},
             {"{CALL p(1, z)}", "ColumnNotFound", {"z"}},
         })
    {
        const BuildError error = ErrorOf(c.m_sql);
        EXPECT_EQ(c.m_key, error.m_key) << c.m_sql;
        if (!c.m_parameters.empty())
        {
            EXPECT_EQ(c.m_parameters, error.m_parameters) << c.m_sql;
        }
    }
    // An unknown procedure fails before its arguments are built.
    EXPECT_EQ("StoredProcedureNotFound", ErrorOf("{CALL nosuch(z)}").m_key);
}

// A read-only connection refuses a call that may write, however the call is
// written; a procedure that only reads still runs.
TEST_F(ProcedureCalls, AReadOnlyConnectionRefusesProceduresThatWrite)
{
    SetReadOnly(true);
    Offer();
    for (const char* sql : {"{CALL p(1, 2)}", "{CALL p()}", "{? = CALL f(1, 2)}", "{CALL r}"})
    {
        const BuildError error = ErrorOf(sql);
        EXPECT_EQ("InvalidOpDriverReadOnly", error.m_key) << sql;
        EXPECT_EQ(std::vector<std::string>({"CALL"}), error.m_parameters) << sql;
    }
    EXPECT_EQ("1", ArgumentsOf("{CALL reader(1)}"));
    // The default of a procedure is that it may write.
    ListedProcedure plain(tolva_wstring("db"), tolva_wstring("x"), {}, true);
    EXPECT_TRUE(static_cast<DSIExtProcedure&>(plain).DSIExtProcedure::ChangesData());
}

} // namespace
} // namespace BuilderTest
