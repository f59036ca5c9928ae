// The engine's customisation hooks decline by default, so the engine's own
// rules stay in force.
#include "resultset_support.h"

#include "VAZAziruz/DSIExt/DSIExtCellComparatorFactory.h"
#include "VAZAziruz/DSIExt/DSIExtCoercionHandler.h"
#include "VAZAziruz/DSIExt/DSIExtFunctorFactory.h"
#include "VAZAziruz/DSIExt/DSIExtHasherFactory.h"

#include <gtest/gtest.h>

using namespace ResultSetTest;

namespace {

// Reads the operand pointers held by the base, so a test can check what SetLeftData and
// SetRightData stored.
class HooksTestBinaryFunctor : public DSIExtBinaryFunctor
{
public:
    ETDataRequest* Left() const { return m_leftData; }
    ETDataRequest* Right() const { return m_rightData; }
};

class HooksTestUnaryFunctor : public DSIExtUnaryFunctor
{
public:
    ETDataRequest* Data() const { return m_data; }
};

class DSIExtHooksTest : public ::testing::Test
{
protected:
    EngineTypeServices m_services;
};

} // namespace

TEST_F(DSIExtHooksTest, CoercionHandlerDeclinesEveryOperation)
{
    DSIExtCoercionHandler handler;
    // The calls go through the interface, as the member pointers below are those of
    // ICoercionHandler and dispatch to the handler's overrides.
    ICoercionHandler& hook = handler;
    AutoPtr<SqlTypeMetadata> left(NewTypeMetadata(SQL_INTEGER));
    AutoPtr<SqlTypeMetadata> right(NewTypeMetadata(SQL_WVARCHAR));
    // The list only points at the metadata; the AutoPtr above still owns it and must outlive the
    // call.
    const std::vector<SqlTypeMetadata*> list{right.Get()};
    // The operations in the table share one signature, so a single loop can call them all. Those
    // with other parameters are called one by one after it.
    typedef ICoercionHandler::CoercedType (ICoercionHandler::*TypeOperation)(
        const SqlTypeMetadata&, const SqlTypeMetadata&, unsigned int, unsigned int);
    const TypeOperation typeOperations[] = {
        &ICoercionHandler::CoerceComparisonType, &ICoercionHandler::CoerceLikeType,
        &ICoercionHandler::CoerceDivideType,     &ICoercionHandler::CoerceMinusType,
        &ICoercionHandler::CoerceMultiplyType,   &ICoercionHandler::CoercePlusType,
        &ICoercionHandler::CoerceUnionType,      &ICoercionHandler::CoerceExceptType,
        &ICoercionHandler::CoerceIntersectType,  &ICoercionHandler::CoerceOtherType,
    };
    for (TypeOperation operation : typeOperations)
    {
        // A null type is how the handler declines an operation.
        EXPECT_TRUE((hook.*operation)(*left, *right, 4, 20).IsNull());
    }
    EXPECT_TRUE(hook.CoerceInType(*left, list, 4, {20}).IsNull());
    EXPECT_TRUE(hook.CoerceAggrFunctionType(SE_FUNCT_SUM, *left).IsNull());

    DSIColumnMetadata leftColumn;
    // The left name and the right nullability both differ from those given to the result, so a
    // hook that copied either operand's metadata into it would be noticed.
    leftColumn.m_name = tolva_wstring("a");
    DSIColumnMetadata rightColumn;
    rightColumn.m_nullable = DSI_NO_NULLS;
    DSIColumnMetadata result;
    result.m_name = tolva_wstring("result");
    result.m_nullable = DSI_NULLABLE;
    result.m_charOrBinarySize = 17;
    // A snapshot to compare with, since the hooks receive the result itself and could write to it.
    AutoPtr<DSIColumnMetadata> before(result.Clone());
    typedef void (ICoercionHandler::*ColumnOperation)(const DSIColumnMetadata&, const DSIColumnMetadata&,
                                                      DSIColumnMetadata&);
    const ColumnOperation columnOperations[] = {
        &ICoercionHandler::CoerceDivideColumnMetadata,    &ICoercionHandler::CoerceMinusColumnMetadata,
        &ICoercionHandler::CoerceMultiplyColumnMetadata,  &ICoercionHandler::CoercePlusColumnMetadata,
        &ICoercionHandler::CoerceUnionColumnMetadata,     &ICoercionHandler::CoerceExceptColumnMetadata,
        &ICoercionHandler::CoerceIntersectColumnMetadata, &ICoercionHandler::CoerceOtherColumnMetadata,
    };
    // The same result goes through every hook and is compared after each call, so a failure shows
    // up at the first hook that writes.
    for (ColumnOperation operation : columnOperations)
    {
        (hook.*operation)(leftColumn, rightColumn, result);
        EXPECT_TRUE(*before == result);
    }
    // These two differ in signature: the LIKE hook takes a third column and the result by pointer,
    // the aggregate hook a function and one column.
    hook.CoerceLikeColumnMetadata(leftColumn, rightColumn, rightColumn, &result);
    hook.CoerceAggrFunctionColumnMetadata(SE_FUNCT_MAX, leftColumn, result);
    EXPECT_TRUE(*before == result);
}

TEST_F(DSIExtHooksTest, FactoriesDeclineAndHashersAreTheColumns)
{
    AutoPtr<SqlTypeMetadata> type(NewTypeMetadata(SQL_INTEGER));
    DSIExtCellComparatorFactory comparators;
    // This factory declines with a plain null pointer, while the functor factory below returns
    // null AutoPtrs.
    EXPECT_EQ(nullptr, comparators.MakeNewCellComparator(type.Get()));

    DSIExtFunctorFactory functors;
    const DSIColumnMetadata columnMetadata;
    EXPECT_TRUE(functors.CreateBinaryArithmeticFunctor(SE_ARITH_ADDITION, type.Get()).IsNull());
    EXPECT_TRUE(functors.CreateComparisonFunctor(SE_COMP_LT, type.Get(), columnMetadata).IsNull());
    EXPECT_TRUE(functors.CreateNegationFunctor(type.Get()).IsNull());

    // The factory's hasher hashes as the column's own, with the same seed.
    AutoPtr<DSIResultSetColumn> column(NewColumn("n", SQL_INTEGER));
    DSIExtHasherFactory hashers;
    const tolva_int32 value = 12345;
    // With two seeds the comparison also fails if the factory ignored the seed while the column
    // used it.
    for (unsigned int seed : {0u, 7u})
    {
        AutoPtr<IHasher> fromFactory = hashers.CreateHasher(*column, seed);
        AutoPtr<IHasher> fromColumn = column->CreateHasher(seed);
        // Asserted, not merely expected, because the hasher is dereferenced next.
        ASSERT_FALSE(fromFactory.IsNull());
        EXPECT_EQ(fromColumn->Hash(reinterpret_cast<const tolva_byte*>(&value), sizeof(value)),
                  fromFactory->Hash(reinterpret_cast<const tolva_byte*>(&value), sizeof(value)))
            << seed;
    }
    // A column without hashes gives none.
    AutoPtr<DSIResultSetColumn> approximate(NewColumn("x", SQL_DOUBLE));
    EXPECT_TRUE(hashers.CreateHasher(*approximate, 1).IsNull());
}

TEST_F(DSIExtHooksTest, FunctorsKeepTheirOperandRequests)
{
    HooksTestBinaryFunctor binary;
    EXPECT_EQ(nullptr, binary.Left());
    EXPECT_EQ(nullptr, binary.Right());
    // Made-up addresses that are only compared and never dereferenced. They differ from each
    // other, so swapped operands would show.
    ETDataRequest* left = reinterpret_cast<ETDataRequest*>(0x10);
    ETDataRequest* right = reinterpret_cast<ETDataRequest*>(0x20);
    binary.SetLeftData(left);
    binary.SetRightData(right);
    EXPECT_EQ(left, binary.Left());
    EXPECT_EQ(right, binary.Right());

    HooksTestUnaryFunctor unary;
    EXPECT_EQ(nullptr, unary.Data());
    // The pointer is stored as given, so the same made-up address must come back.
    unary.SetData(right);
    EXPECT_EQ(right, unary.Data());
}
