// The lowest TLS protocol version a connection accepts.
#pragma once

#include "Support/TolvaTypes.h"

namespace Tolva {
namespace DriverSupport {

class DSMinTLSVersion
{
public:
    enum Value : tolva_int32
    {
        TLS_1_0 = 0,
        TLS_1_1 = 1,
        TLS_1_2 = 2,
        TLS_1_3 = 3,
        // SSL 2 and SSL 3 too, where the product allows them.
        UNRESTRICTED = 4
    };

    // TLS 1.2 unless told otherwise.
    DSMinTLSVersion() : m_value(TLS_1_2) {}
    explicit DSMinTLSVersion(tolva_int32 in_value) : m_value(in_value) {}

    tolva_int32 GetValue() const { return m_value; }
    void SetValue(tolva_int32 in_value) { m_value = in_value; }
    bool operator==(const DSMinTLSVersion& in_other) const { return m_value == in_other.m_value; }
    bool operator!=(const DSMinTLSVersion& in_other) const { return m_value != in_other.m_value; }

private:
    tolva_int32 m_value;
};

} // namespace DriverSupport
} // namespace Tolva
