// Unary minus over a value type T: the operand's buffer is taken once. The
// signed integers refuse their most negative value
// (SE_ERR_NEGATE_MIN_SIGNED_INTEGER_ERROR); floating-point values flip their
// sign bit; exact numerics, dates, timestamps and intervals use their own
// unary minus (an interval zero stays positive).
#pragma once

#include "Support/Exceptions/TolvaThrow.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"
#include "VAZAziruz/ETree/ETDataRequest.h"

#include <limits>
#include <type_traits>

namespace Tolva {
namespace VAZAziruz {

template <class T>
class ETNegateFunctorT
{
public:
    explicit ETNegateFunctorT(ETDataRequest& in_operandData)
        : m_operandData(in_operandData),
          m_operandBuffer(static_cast<const T*>(in_operandData.GetSqlData()->GetBuffer())),
          m_isInteger(in_operandData.GetSqlData()->GetMetadata()->IsIntegerType())
    {
        static_assert(!std::is_unsigned<T>::value, "no negation of unsigned integers");
        TOLVA_ASSERT_AS(m_operandBuffer, "m_operandBuffer");
        TOLVA_ASSERT_AS(!m_isInteger || !m_operandData.GetSqlData()->GetMetadata()->IsUnsigned(),
                        "!m_isInteger || !m_operandData.GetSqlData()->GetMetadata()->IsUnsigned()");
    }

    void operator()(ETDataRequest& io_result)
    {
        T* result = static_cast<T*>(io_result.GetSqlData()->GetBuffer());
        if constexpr (std::is_arithmetic<T>::value)
        {
            if (m_isInteger)
            {
                CheckIfMin(*m_operandBuffer);
            }
            *result = -*m_operandBuffer;
        }
        else
        {
            T value(*m_operandBuffer);
            -value;
            *result = value;
        }
    }

    static void CheckIfMin(const T& in_value)
    {
        if (std::numeric_limits<T>::lowest() == in_value)
        {
            TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_NEGATE_MIN_SIGNED_INTEGER_ERROR)));
        }
    }

private:
    ETDataRequest& m_operandData;
    const T* m_operandBuffer;
    bool m_isInteger;
};

} // namespace VAZAziruz
} // namespace Tolva
