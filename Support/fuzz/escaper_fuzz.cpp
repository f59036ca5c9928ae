// The ODBC escaper on any text: it ends (in time linear in the text), fails
// only with the syntax error of an unterminated escape, gives the same text
// twice, and leaves a text alone that holds nothing it rewrites.
#include "Support/Exceptions/ErrorException.h"
#include "Support/ODBCEscaper.h"
#include "Support/SQLState.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "testing/fuzz/FuzzCheck.h"

#include <algorithm>
#include <cctype>

using namespace Tolva;
using namespace Tolva::Support;

namespace {

class EchoingReplacer : public ODBCEscaper::IReplacer
{
public:
    tolva_wstring operator()(ODBCEscaper::ESC_TYPE in_type, std::vector<tolva_wstring>& in_args) override
    {
        // A marker gets the arguments collected so far: echoing them would
        // double the text at every marker.
        if (ODBCEscaper::ESC_TYPE_PARAM == in_type)
        {
            return tolva_wstring("$");
        }
        tolva_wstring text(ODBCEscaper::TypeName(in_type));
        for (const tolva_wstring& arg : in_args)
        {
            text += tolva_wstring("|") + arg;
        }
        return text;
    }
};

bool MayBeRewritten(const std::string& in_text)
{
    std::string lower(in_text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return (std::string::npos != lower.find_first_of("{?")) || (std::string::npos != lower.find("convert")) ||
           (std::string::npos != lower.find("like")) || (std::string::npos != lower.find("\xE2\x84\xAA"));
}

// The outcome of one rewriting: the text, or the error's message key.
std::string Rewrite(ODBCEscaper& io_escaper, const tolva_wstring& in_query)
{
    EchoingReplacer replacer;
    try
    {
        return io_escaper.Apply(replacer, in_query).GetAsUTF8();
    }
    catch (const ErrorException& e)
    {
        DocodbcFuzz::Check(DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION == e.GetStateKey(), "only syntax errors");
        return "error: " + e.GetMessageKeyOrText().GetAsUTF8();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* in_data, size_t in_size)
{
    DocodbcFuzz::Input input(in_data, in_size);
    const std::string text = input.Rest();
    const tolva_wstring query = tolva_wstring::CreateFromUTF8(text);
    ODBCEscaper escaper;
    const std::string first = Rewrite(escaper, query);
    DocodbcFuzz::Check(first == Rewrite(escaper, query), "the same text twice", first);
    if (!MayBeRewritten(text))
    {
        DocodbcFuzz::Check(first == query.GetAsUTF8(), "untouched text", first);
    }
    return 0;
}
