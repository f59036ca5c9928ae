// A five-character SQLSTATE, padded to eight bytes with zeros; all zero bytes
// when not set.
#pragma once

#include "Support/DiagState.h"
#include "Support/TolvaTypes.h"

namespace Tolva {
namespace Support {

class SQLState
{
public:
    SQLState();

    // The SQLSTATE of the state, which must lie in 0 to 106.
    SQLState(DiagState in_diagState);

    // At most the first five characters.
    SQLState(const tolva_char* in_sqlState);
    SQLState(const tolva_string& in_sqlState);

    // The trimmed text's first five characters over "00000".
    static SQLState FromString(const tolva_string& in_string);

    // The five-character SQLSTATE of a state in 0 to 106.
    static const tolva_char* GetSQLStateText(DiagState in_diagState);

    const tolva_char* c_str() const { return m_representation.sqlState; }
    bool IsSet() const { return 0 != m_representation.intRepr; }
    // Everything but class "01" (an unset state included).
    bool IsError() const;
    void Clear() { m_representation.intRepr = 0; }

    tolva_char operator[](tolva_size_t in_index) const { return m_representation.sqlState[in_index]; }
    // Characters up to the first zero byte: 5 when set from a full code, 0 when unset.
    tolva_size_t size() const;
    bool operator==(const SQLState& in_other) const { return m_representation.intRepr == in_other.m_representation.intRepr; }
    bool operator!=(const SQLState& in_other) const { return !(*this == in_other); }
    bool operator<(const SQLState& in_other) const;

private:
    void SetFrom(const tolva_char* in_text, tolva_size_t in_length);

    union InternalRepresentation
    {
        tolva_char sqlState[8];
        tolva_uint64 intRepr;
    };

    InternalRepresentation m_representation;
};

} // namespace Support
} // namespace Tolva
