// A five-character SQLSTATE, padded to eight bytes with zeros; all zero bytes when not set.
#include "Support/SQLState.h"

#include "Support/TolvaAbort.h"
#include "tools/str.h"

#include <cstring>

using namespace Tolva;
using namespace Tolva::Support;

namespace {

// Stores a short code in an eight-byte union that reads both as text and as one integer.
// Construction from a state or text goes through SetFrom, which zeros all eight bytes and copies
// at most five, so the text stays terminated and integer equality is exact. The table is indexed
// directly by DiagState, so its order must agree with the enum values.
const tolva_char* const s_sqlStates[DIAG_STATE_COUNT] = {
#define TOLVA_DIAG_STATE_TEXT(name, sqlState) sqlState,
    TOLVA_DIAG_STATES(TOLVA_DIAG_STATE_TEXT)
#undef TOLVA_DIAG_STATE_TEXT
};

const size_t SQLSTATE_LENGTH = 5;

} // namespace

SQLState::SQLState()
{
    m_representation.intRepr = 0;
}

SQLState::SQLState(DiagState in_diagState)
{
    TOLVA_ASSERT(((FIRST_WARNING <= in_diagState) && (LAST_WARNING >= in_diagState)) ||
                 ((FIRST_ERROR <= in_diagState) && (LAST_ERROR >= in_diagState)));
    SetFrom(s_sqlStates[in_diagState], SQLSTATE_LENGTH);
}

SQLState::SQLState(const tolva_char* in_sqlState)
{
    TOLVA_ASSERT(in_sqlState);
    // strnlen: a shorter text must not be read past its terminator.
    SetFrom(in_sqlState, strnlen(in_sqlState, SQLSTATE_LENGTH));
}

SQLState::SQLState(const tolva_string& in_sqlState)
{
    // The real size is passed for short strings, so SetFrom does not copy beyond them.
    SetFrom(in_sqlState.data(), (in_sqlState.size() < SQLSTATE_LENGTH) ? in_sqlState.size() : SQLSTATE_LENGTH);
}

void SQLState::SetFrom(const tolva_char* in_text, tolva_size_t in_length)
{
    m_representation.intRepr = 0;
    memcpy(m_representation.sqlState, in_text, (in_length < SQLSTATE_LENGTH) ? in_length : SQLSTATE_LENGTH);
}

SQLState SQLState::FromString(const tolva_string& in_string)
{
    // Missing characters stay '0': " 42 " becomes "42000". Blank input gives "00000", which counts
    // as set, unlike a default-constructed state.
    tolva_char text[] = "00000";
    size_t first = 0;
    while ((first < in_string.size()) && str_isspace(in_string[first]))
    {
        ++first;
    }
    size_t end = in_string.size();
    while ((end > first) && str_isspace(in_string[end - 1]))
    {
        --end;
    }
    const size_t count = (end - first < SQLSTATE_LENGTH) ? end - first : SQLSTATE_LENGTH;
    memcpy(text, in_string.data() + first, count);
    return SQLState(text);
}

const tolva_char* SQLState::GetSQLStateText(DiagState in_diagState)
{
    TOLVA_ASSERT((DIAG_MIN <= in_diagState) && (DIAG_MAX >= in_diagState));
    return s_sqlStates[in_diagState];
}

bool SQLState::IsError() const
{
    // Only the prefix "01" is tested, so "00000" and "02000" also answer true.
    return !(('0' == m_representation.sqlState[0]) && ('1' == m_representation.sqlState[1]));
}

tolva_size_t SQLState::size() const
{
    return strnlen(m_representation.sqlState, sizeof(m_representation.sqlState));
}

bool SQLState::operator<(const SQLState& in_other) const
{
    // Bytes are compared because integer order would not follow text order on a little-endian
    // machine.
    return memcmp(m_representation.sqlState, in_other.m_representation.sqlState, sizeof(m_representation.sqlState)) < 0;
}
