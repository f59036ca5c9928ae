// The SQL values the pass-down takes from the algebraic tree: a literal's
// value, a parameter's bound value, a typed NULL, a copy, a conversion to
// another SQL type, text as UTF-8 and the negation of a leading minus. Every
// value comes from the process-wide holder factory and is the caller's; a
// holder borrows its metadata, which the caller keeps alive.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/TypedDataWrapper/SqlData.h"

#include <string>

namespace Tolva {
namespace Support {
class SqlTypeMetadata;
} // namespace Support
namespace VAZAziruz {
class AELiteral;
class ETParameterData;
} // namespace VAZAziruz

namespace DocODBC {

class SqlDataUtilities
{
public:
    // The literal's value in its own type; null for a type without one here
    // (BIT, binary, intervals) and for text that does not parse (a number
    // past its type's range), which is then not passed down.
    static Support::AutoPtr<Support::SqlData> GetLiteralData(VAZAziruz::AELiteral& in_literal);
    // The value the holder has for this execution, in in_type (the
    // parameter's type); null when the parameter takes its default.
    static Support::AutoPtr<Support::SqlData> GetParameterData(VAZAziruz::ETParameterData& in_holder,
                                                               Support::SqlTypeMetadata& in_type);
    static Support::AutoPtr<Support::SqlData> GetNullData(Support::SqlTypeMetadata& in_type);
    static Support::AutoPtr<Support::SqlData> CopyData(const Support::SqlData& in_value);
    // The value in in_target; null when the pair has no converter or the
    // conversion reports anything, a warning included.
    static Support::AutoPtr<Support::SqlData> ConvertData(const Support::SqlData& in_value,
                                                          Support::SqlTypeMetadata& in_target);
    // The text of a character value as UTF-8.
    static void GetAsUTF8(const Support::SqlData& in_value, std::string& out_text);
    // Whether NegateData takes a value of the type: the signed integers and
    // the exact and approximate numerics. SQL negates no date or timestamp
    // (the engine refuses the sign when it builds the statement).
    static bool CanNegate(const Support::SqlTypeMetadata& in_type);
    // In place; NULL stays. A type without a negation (unsigned integers,
    // text, datetimes, intervals, BIT) throws InvalidOperationException
    // naming NegateData.
    static void NegateData(Support::SqlData& io_value);

private:
    static Support::AutoPtr<Support::SqlData> ParseLiteralData(VAZAziruz::AELiteral& in_literal);
    SqlDataUtilities() = delete;
};

} // namespace DocODBC
} // namespace Tolva
