// The five connection states; each names its number and shares the
// answers of the base, which look at the number where states differ.
#pragma once

#include "ODBC/Connection/ConnectionState.h"

namespace Tolva {
namespace ODBC {

template <int N>
class ConnectionStateN : public ConnectionState
{
public:
    int GetStateNumber() const override { return N; }
};

typedef ConnectionStateN<2> ConnectionState2;
typedef ConnectionStateN<3> ConnectionState3;
typedef ConnectionStateN<4> ConnectionState4;
typedef ConnectionStateN<5> ConnectionState5;
typedef ConnectionStateN<6> ConnectionState6;

} // namespace ODBC
} // namespace Tolva
