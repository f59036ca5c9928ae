// Picks, once per comparison node, the class that compares two operands already converted to one common type.
#include "VAZAziruz/ETree/Boolean/ETComparisonFactory.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Client/ICollation.h"
#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWGuid.h"
#include "Support/TypedDataWrapper/TDWTime.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/Boolean/ComparisonAlgorithms/ETCharFunctorT.h"
#include "VAZAziruz/ETree/Boolean/ComparisonAlgorithms/ETComparisonFunctorT.h"
#include "VAZAziruz/ETree/Boolean/ETCharComparisonT.h"
#include "VAZAziruz/ETree/Boolean/ETComparisonT.h"
#include "VAZAziruz/ETree/Boolean/ETCharQuantifiedComparison.h"
#include "VAZAziruz/ETree/Boolean/ETInSQPredicate.h"
#include "VAZAziruz/ETree/Boolean/ETQuantifiedComparison.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "Support/TypedDataWrapper/TDWDayMinuteInterval.h"
#include "Support/TypedDataWrapper/TDWDaySecondInterval.h"
#include "Support/TypedDataWrapper/TDWDayHourInterval.h"
#include "Support/TypedDataWrapper/TDWHourMinuteInterval.h"
#include "Support/TypedDataWrapper/TDWHourSecondInterval.h"
#include "Support/TypedDataWrapper/TDWMinuteSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSingleFieldInterval.h"
#include "Support/TypedDataWrapper/TDWYearMonthInterval.h"

#include <sqlext.h>

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Turns an operator and an SQL type known only at run time into a node class whose functor is
// fixed at compile time, so that evaluating a row needs no switch on either. The plain comparison
// and IN first ask the data store's functor factory for a comparison of its own; ANY and ALL do
// not. Character types then go with a collator to the character classes, and the remaining types
// go through DispatchValueType, which picks the C++ value type and calls back a small builder that
// holds the other arguments. A type that no step serves ends in RefuseType.
const char* const ET_COMPARISON_FACTORY_UNIT = "ETree/Boolean/ETComparisonFactory";

// The cast to unsigned lets one test refuse both ends: -1 becomes 4294967295, which is above
// SE_COMP_LE. The test is right as long as the other five operators are numbered below SE_COMP_LE.
bool IsComparisonOperator(SEComparisonType in_compType)
{
    return static_cast<tolva_uint32>(in_compType) <= static_cast<tolva_uint32>(SE_COMP_LE);
}

// T is settled by DispatchValueType and the operator here, so each pair of the two gets its own
// class. The caller takes over the new node.
template <typename T>
ETBooleanExpr* CreateComparison(SEComparisonType in_compType, SqlTypeMetadata* in_metadata,
                                SharedPtr<ETValueExpr> in_left, SharedPtr<ETValueExpr> in_right)
{
    switch (in_compType)
    {
    case SE_COMP_EQ:
        return new ETComparisonT<ETEQFunctorT<T>>(in_compType, in_metadata, in_left, in_right);
    case SE_COMP_NE:
        return new ETComparisonT<ETNEFunctorT<T>>(in_compType, in_metadata, in_left, in_right);
    case SE_COMP_GT:
        return new ETComparisonT<ETGTFunctorT<T>>(in_compType, in_metadata, in_left, in_right);
    case SE_COMP_GE:
        return new ETComparisonT<ETGEFunctorT<T>>(in_compType, in_metadata, in_left, in_right);
    case SE_COMP_LT:
        return new ETComparisonT<ETLTFunctorT<T>>(in_compType, in_metadata, in_left, in_right);
    case SE_COMP_LE:
        return new ETComparisonT<ETLEFunctorT<T>>(in_compType, in_metadata, in_left, in_right);
    }
    // Reached for a value outside the six operators. The typed path has no earlier check of the
    // operator, so this throw is its check.
    SETHROW_INVALID_ARG(ET_COMPARISON_FACTORY_UNIT);
}

// B is the caller's in_treatNullAsEmptyString as a compile-time constant, which builds the NULL
// treatment into the functor's type.
template <bool B>
ETBooleanExpr* CreateCharComparisonOf(SEComparisonType in_compType, SqlTypeMetadata* in_metadata,
                                      SharedPtr<ETValueExpr> in_left, SharedPtr<ETValueExpr> in_right,
                                      AutoPtr<ICollator> in_collator)
{
    switch (in_compType)
    {
    case SE_COMP_EQ:
        return new ETCharComparisonT<ETEQCharFunctorT<B>>(in_compType, in_metadata, in_left, in_right, in_collator);
    case SE_COMP_NE:
        return new ETCharComparisonT<ETNECharFunctorT<B>>(in_compType, in_metadata, in_left, in_right, in_collator);
    case SE_COMP_GT:
        return new ETCharComparisonT<ETGTCharFunctorT<B>>(in_compType, in_metadata, in_left, in_right, in_collator);
    case SE_COMP_GE:
        return new ETCharComparisonT<ETGECharFunctorT<B>>(in_compType, in_metadata, in_left, in_right, in_collator);
    case SE_COMP_LT:
        return new ETCharComparisonT<ETLTCharFunctorT<B>>(in_compType, in_metadata, in_left, in_right, in_collator);
    case SE_COMP_LE:
        return new ETCharComparisonT<ETLECharFunctorT<B>>(in_compType, in_metadata, in_left, in_right, in_collator);
    }
    // The operator was checked by the caller.
    TOLVA_ABORT("Invalid enum value %ld", static_cast<long>(in_compType));
}

ETBooleanExpr* CreateCharComparison(SEComparisonType in_compType, SqlTypeMetadata* in_metadata,
                                    SharedPtr<ETValueExpr> in_left, SharedPtr<ETValueExpr> in_right,
                                    AutoPtr<ICollator> in_collator, bool in_treatNullAsEmptyString)
{
    if (in_collator.IsNull())
    {
        // The number given to SESourcePosition differs between the three checks of this method, so
        // the exception tells which of them failed.
        TOLVA_THROW(SEInvalidArgumentException(Tolva::VAZAziruz::TL_EK_INVALID_ARG, SESourcePosition(ET_COMPARISON_FACTORY_UNIT, 52)));
    }
    if (in_treatNullAsEmptyString)
    {
        // The operator has to be checked before CreateCharComparisonOf is called, because that
        // method aborts on an unknown operator instead of throwing.
        if (!IsComparisonOperator(in_compType))
        {
            TOLVA_THROW(
                SEInvalidArgumentException(Tolva::VAZAziruz::TL_EK_INVALID_ARG, SESourcePosition(ET_COMPARISON_FACTORY_UNIT, 71)));
        }
        return CreateCharComparisonOf<true>(in_compType, in_metadata, in_left, in_right, in_collator);
    }
    if (!IsComparisonOperator(in_compType))
    {
        TOLVA_THROW(SEInvalidArgumentException(Tolva::VAZAziruz::TL_EK_INVALID_ARG, SESourcePosition(ET_COMPARISON_FACTORY_UNIT, 90)));
    }
    return CreateCharComparisonOf<false>(in_compType, in_metadata, in_left, in_right, in_collator);
}

// The value type of each non-character SQL type code, handed to
// in_builder.Build<T>(); null for the character, binary and unknown codes.
template <class Builder>
ETBooleanExpr* DispatchValueType(const SqlTypeMetadata& in_metadata, const Builder& in_builder)
{
    // Matters to the four integer codes from SQL_TINYINT to SQL_BIGINT; the other cases ignore it.
    const bool isUnsigned = in_metadata.IsUnsigned();
    switch (in_metadata.GetSqlType())
    {
    case SQL_BIT:
        return in_builder.template Build<tolva_uint8>();
    case SQL_TINYINT:
        // Signedness changes the order and not just the display: the byte 200 read as signed is
        // -56 and would sort below 1.
        return isUnsigned ? in_builder.template Build<tolva_uint8>() : in_builder.template Build<tolva_int8>();
    case SQL_SMALLINT:
        return isUnsigned ? in_builder.template Build<tolva_uint16>() : in_builder.template Build<tolva_int16>();
    case SQL_INTEGER:
        return isUnsigned ? in_builder.template Build<tolva_uint32>() : in_builder.template Build<tolva_int32>();
    case SQL_BIGINT:
        return isUnsigned ? in_builder.template Build<tolva_uint64>() : in_builder.template Build<tolva_int64>();
    case SQL_REAL:
        return in_builder.template Build<tolva_double32>();
    // In ODBC SQL_FLOAT is a double precision type, unlike SQL_REAL, so it shares the 64-bit case.
    case SQL_FLOAT:
    case SQL_DOUBLE:
        return in_builder.template Build<tolva_double64>();
    case SQL_NUMERIC:
    case SQL_DECIMAL:
        return in_builder.template Build<TDWExactNumericType>();
    // ODBC 2.x and 3.x use different codes for dates, times and timestamps, such as SQL_DATE (9)
    // and SQL_TYPE_DATE (91). Both codes of a pair lead to the same value type.
    case SQL_DATE:
    case SQL_TYPE_DATE:
        return in_builder.template Build<TDWDate>();
    case SQL_TIME:
    case SQL_TYPE_TIME:
        return in_builder.template Build<TDWTime>();
    case SQL_TIMESTAMP:
    case SQL_TYPE_TIMESTAMP:
        return in_builder.template Build<TDWTimestamp>();
    // The five codes can share one value type because both operands were already converted to the
    // same SQL type: a count of 24 hours meets another count of hours here, never a count of days.
    // Seconds stand apart, as they also carry a fraction.
    case SQL_INTERVAL_YEAR:
    case SQL_INTERVAL_MONTH:
    case SQL_INTERVAL_DAY:
    case SQL_INTERVAL_HOUR:
    case SQL_INTERVAL_MINUTE:
        return in_builder.template Build<TDWSingleFieldInterval>();
    case SQL_INTERVAL_SECOND:
        return in_builder.template Build<TDWSecondInterval>();
    case SQL_INTERVAL_YEAR_TO_MONTH:
        return in_builder.template Build<TDWYearMonthInterval>();
    case SQL_INTERVAL_DAY_TO_HOUR:
        return in_builder.template Build<TDWDayHourInterval>();
    case SQL_INTERVAL_DAY_TO_MINUTE:
        return in_builder.template Build<TDWDayMinuteInterval>();
    case SQL_INTERVAL_DAY_TO_SECOND:
        return in_builder.template Build<TDWDaySecondInterval>();
    case SQL_INTERVAL_HOUR_TO_MINUTE:
        return in_builder.template Build<TDWHourMinuteInterval>();
    case SQL_INTERVAL_HOUR_TO_SECOND:
        return in_builder.template Build<TDWHourSecondInterval>();
    case SQL_INTERVAL_MINUTE_TO_SECOND:
        return in_builder.template Build<TDWMinuteSecondInterval>();
    case SQL_GUID:
        return in_builder.template Build<TDWGuid>();
    }
    // No Build has run when null is returned, so nothing was handed to a node and the caller still
    // holds what it passed. The callers answer null with RefuseType.
    return nullptr;
}

// Decides between the collation path and DispatchValueType, and must cover each character code:
// one left out here would find no case there either and be refused as an invalid type.
bool IsCharacterCode(tolva_int16 in_sqlType)
{
    switch (in_sqlType)
    {
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_LONGVARCHAR:
    case SQL_WCHAR:
    case SQL_WVARCHAR:
    case SQL_WLONGVARCHAR:
        return true;
    }
    return false;
}

// A type no comparison class serves: a binary type is an invalid
// operation, any other code an invalid SQL type named by its text.
[[noreturn]] void RefuseType(const SqlTypeMetadata& in_metadata, const char* in_operation, int in_line)
{
    // The switch has no default on purpose of flow: a code that is not binary falls out of it to
    // the SQL error below.
    switch (in_metadata.GetSqlType())
    {
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
        TOLVA_THROW(SEInvalidOperationException(
            Tolva::VAZAziruz::TL_EK_INVALID_OPR, SEOperationPosition(in_operation, ET_COMPARISON_FACTORY_UNIT, in_line)));
    }
    std::vector<tolva_wstring> parameters = SESourcePosition(ET_COMPARISON_FACTORY_UNIT, in_line);
    // The type's text goes in front of the position's parameters, so it is the first parameter the
    // error message receives.
    parameters.insert(parameters.begin(),
                      SingletonWrapperT<SqlDataTypeUtilities>::GetInstance()->GetStringForSqlType(
                          in_metadata.GetSqlType()));
    TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_INVALID_SQL_TYPE), parameters));
}

// Carries the run-time arguments through DispatchValueType, which supplies nothing but the value
// type T. The operands are shared, so the copies held here keep them alive during the call.
struct ComparisonBuilder
{
    SEComparisonType m_compType;
    SqlTypeMetadata* m_metadata;
    SharedPtr<ETValueExpr> m_left;
    SharedPtr<ETValueExpr> m_right;

    template <typename T>
    ETBooleanExpr* Build() const
    {
        return CreateComparison<T>(m_compType, m_metadata, m_left, m_right);
    }
};

// Q<F<T>> for the operator's functor template F.
template <typename T, template <class> class Q>
ETBooleanExpr* CreateQuantifiedComparison(SEComparisonType in_compType, SqlTypeMetadata* in_metadata,
                                          SharedPtr<ETValueExpr> in_left, AutoPtr<ETRelationalExpr> in_subquery)
{
    // The operator is not passed on to Q, unlike in CreateComparison: from here on it exists only
    // as the functor's type.
    switch (in_compType)
    {
    case SE_COMP_EQ:
        return new Q<ETEQFunctorT<T>>(in_metadata, in_left, in_subquery);
    case SE_COMP_NE:
        return new Q<ETNEFunctorT<T>>(in_metadata, in_left, in_subquery);
    case SE_COMP_GT:
        return new Q<ETGTFunctorT<T>>(in_metadata, in_left, in_subquery);
    case SE_COMP_GE:
        return new Q<ETGEFunctorT<T>>(in_metadata, in_left, in_subquery);
    case SE_COMP_LT:
        return new Q<ETLTFunctorT<T>>(in_metadata, in_left, in_subquery);
    case SE_COMP_LE:
        return new Q<ETLEFunctorT<T>>(in_metadata, in_left, in_subquery);
    }
    // As in CreateComparison, this is where an unknown operator on a non-character type is caught.
    SETHROW_INVALID_ARG(ET_COMPARISON_FACTORY_UNIT);
}

// Q is the ANY or the ALL class template, already chosen by MakeNewQuantifiedComparison, so that
// Build has only T left to fill in.
template <template <class> class Q>
struct QuantifiedBuilder
{
    SEComparisonType m_compType;
    SqlTypeMetadata* m_metadata;
    SharedPtr<ETValueExpr> m_left;
    // A reference, because passing the holder on by value gives the subquery away, which a const
    // Build could not do with a holder of its own. When no Build runs, the subquery stays with the
    // caller's holder and is freed there.
    AutoPtr<ETRelationalExpr>& m_subquery;

    template <typename T>
    ETBooleanExpr* Build() const
    {
        return CreateQuantifiedComparison<T, Q>(m_compType, m_metadata, m_left, m_subquery);
    }
};

template <bool B, template <class> class Q>
ETBooleanExpr* CreateCharQuantifiedOf(SEComparisonType in_compType, SqlTypeMetadata* in_metadata,
                                      SharedPtr<ETValueExpr> in_left, AutoPtr<ETRelationalExpr> in_subquery,
                                      AutoPtr<ICollator> in_collator)
{
    switch (in_compType)
    {
    case SE_COMP_EQ:
        // The last argument is in_compareNullLeft, true in all six cases for either value of B. A
        // NULL outer value therefore reaches the functor, where B settles how it is treated,
        // instead of being answered from one move of the subquery.
        return new Q<ETEQCharFunctorT<B>>(in_metadata, in_left, in_subquery, in_collator, true);
    case SE_COMP_NE:
        return new Q<ETNECharFunctorT<B>>(in_metadata, in_left, in_subquery, in_collator, true);
    case SE_COMP_GT:
        return new Q<ETGTCharFunctorT<B>>(in_metadata, in_left, in_subquery, in_collator, true);
    case SE_COMP_GE:
        return new Q<ETGECharFunctorT<B>>(in_metadata, in_left, in_subquery, in_collator, true);
    case SE_COMP_LT:
        return new Q<ETLTCharFunctorT<B>>(in_metadata, in_left, in_subquery, in_collator, true);
    case SE_COMP_LE:
        return new Q<ETLECharFunctorT<B>>(in_metadata, in_left, in_subquery, in_collator, true);
    }
    // CreateCharQuantifiedComparison has already refused unknown operators with an exception, so
    // getting here means that a new caller skipped that check.
    TOLVA_ABORT("Invalid enum value %ld", static_cast<long>(in_compType));
}

// The character ANY or ALL comparison; the quantified factory always
// compares a NULL outer value through the functor.
template <template <class> class Q>
ETBooleanExpr* CreateCharQuantifiedComparison(SEComparisonType in_compType, SqlTypeMetadata* in_metadata,
                                              SharedPtr<ETValueExpr> in_left, AutoPtr<ETRelationalExpr> in_subquery,
                                              AutoPtr<ICollator> in_collator, bool in_treatNullAsEmptyString)
{
    // Both conditions are tested before the dispatch, since CreateCharQuantifiedOf aborts on an
    // unknown operator. Here a missing collator and a bad operator give the same exception.
    if (in_collator.IsNull() || !IsComparisonOperator(in_compType))
    {
        SETHROW_INVALID_ARG(ET_COMPARISON_FACTORY_UNIT);
    }
    // The flag becomes a template argument, so both variants are instantiated and one is picked
    // here.
    return in_treatNullAsEmptyString
               ? CreateCharQuantifiedOf<true, Q>(in_compType, in_metadata, in_left, in_subquery, in_collator)
               : CreateCharQuantifiedOf<false, Q>(in_compType, in_metadata, in_left, in_subquery, in_collator);
}

// Has no operator field because IN means equality with some row: Build always uses the equality
// functor. The subquery is held by reference for the same reason as in QuantifiedBuilder.
struct InBuilder
{
    SqlTypeMetadata* m_metadata;
    SharedPtr<ETValueExpr> m_left;
    AutoPtr<ETRelationalExpr>& m_subquery;

    template <typename T>
    ETBooleanExpr* Build() const
    {
        return new ETInSQPredicateT<ETEQFunctorT<T>>(m_metadata, m_left, m_subquery);
    }
};

} // namespace

ETBooleanExpr* ETComparisonFactory::MakeNewComparison(SEComparisonType in_compType, SqlTypeMetadata* in_metadata,
                                                      const DSIColumnMetadata& in_columnMetadata,
                                                      SharedPtr<ETValueExpr> in_leftOperand,
                                                      SharedPtr<ETValueExpr> in_rightOperand,
                                                      IFunctorFactory* in_functorFactory, bool in_isEmptyStringNull)
{
    // Checked before the functor factory is asked, so the data store is not called with a null
    // type.
    if (in_leftOperand.IsNull() || in_rightOperand.IsNull() || (nullptr == in_metadata))
    {
        SETHROW_INVALID_ARG(ET_COMPARISON_FACTORY_UNIT);
    }
    // The data store has the first say for every type, including the binary ones that would
    // otherwise be refused at the end. The collation is not looked at when it supplies a functor.
    if (ETComparison* custom = MakeNewCustomComparison(in_compType, in_metadata, in_columnMetadata, in_leftOperand,
                                                       in_rightOperand, in_functorFactory))
    {
        return custom;
    }
    const SharedPtr<ICollation> dsiCollation = in_columnMetadata.m_collation;
    // Asserted for numbers and dates too, although only the character path uses the collation.
    TOLVA_ASSERT(!dsiCollation.IsNull());
    const SqlTypeMetadata& metadata = *in_metadata;
    if (IsCharacterCode(metadata.GetSqlType()))
    {
        // The collator is made for the encoding of the common type, which both operands have been
        // converted to, and then belongs to the comparison's functor.
        return CreateCharComparison(in_compType, in_metadata, in_leftOperand, in_rightOperand,
                                    dsiCollation->CreateCollator(metadata.GetEncoding()), in_isEmptyStringNull);
    }
    const ComparisonBuilder builder{in_compType, in_metadata, in_leftOperand, in_rightOperand};
    if (ETBooleanExpr* comparison = DispatchValueType(metadata, builder))
    {
        return comparison;
    }
    // RefuseType does not return, so no value is needed after it. The method name is passed for
    // the invalid operation error of the binary types.
    RefuseType(metadata, "MakeNewComparison", __LINE__);
}

ETComparison* ETComparisonFactory::MakeNewCustomComparison(SEComparisonType in_compType, SqlTypeMetadata* in_metadata,
                                                           const DSIColumnMetadata& in_columnMetadata,
                                                           SharedPtr<ETValueExpr> in_leftOperand,
                                                           SharedPtr<ETValueExpr> in_rightOperand,
                                                           IFunctorFactory* in_functorFactory)
{
    TOLVA_ASSERT(in_functorFactory);
    AutoPtr<DSIExtBinaryBooleanFunctor> functor =
        in_functorFactory->CreateComparisonFunctor(in_compType, in_metadata, in_columnMetadata);
    if (functor.IsNull())
    {
        // Null is not a failure: it tells MakeNewComparison that the data store has no comparison
        // of its own and that a built-in class has to be picked.
        return nullptr;
    }
    // ETComparison owns the functor from the call on, even when its constructor throws. The local
    // holder therefore has to let go first, or the functor would be freed twice.
    return new ETComparison(in_compType, in_metadata, in_leftOperand, in_rightOperand, functor.Detach());
}

// Takes no functor factory, so ANY and ALL are served by the built-in classes alone and a binary
// type is refused.
ETBooleanExpr* ETComparisonFactory::MakeNewQuantifiedComparison(SEQuantifierType in_quantifier,
                                                                SEComparisonType in_compType,
                                                                SqlTypeMetadata* in_coercedMetadata,
                                                                const DSIColumnMetadata& in_columnMetadata,
                                                                SharedPtr<ETValueExpr> in_leftOperand,
                                                                AutoPtr<ETRelationalExpr> in_subquery,
                                                                bool in_isEmptyStringNull)
{
    if (in_leftOperand.IsNull() || in_subquery.IsNull() || (nullptr == in_coercedMetadata))
    {
        SETHROW_INVALID_ARG(ET_COMPARISON_FACTORY_UNIT);
    }
    const SharedPtr<ICollation> dsiCollation = in_columnMetadata.m_collation;
    TOLVA_ASSERT(!dsiCollation.IsNull());
    const SqlTypeMetadata& metadata = *in_coercedMetadata;
    // Whatever is not SE_QUANT_ANY is built as ALL below; the quantifier itself is not checked.
    const bool isAny = (SE_QUANT_ANY == in_quantifier);
    if (IsCharacterCode(metadata.GetSqlType()))
    {
        AutoPtr<ICollator> collator = dsiCollation->CreateCollator(metadata.GetEncoding());
        // The quantifier is part of the node's class, so the choice has to be made here, between
        // two template arguments, and cannot be passed down as a value.
        return isAny ? CreateCharQuantifiedComparison<ETAnyCharQuantifiedComparisonT>(
                           in_compType, in_coercedMetadata, in_leftOperand, in_subquery, collator, in_isEmptyStringNull)
                     : CreateCharQuantifiedComparison<ETAllCharQuantifiedComparisonT>(
                           in_compType, in_coercedMetadata, in_leftOperand, in_subquery, collator, in_isEmptyStringNull);
    }
    // The builder is a temporary that lives until the dispatch returns, which is long enough for
    // its reference to in_subquery.
    ETBooleanExpr* comparison =
        isAny ? DispatchValueType(metadata, QuantifiedBuilder<ETAnyQuantifiedComparisonT>{
                                                in_compType, in_coercedMetadata, in_leftOperand, in_subquery})
              : DispatchValueType(metadata, QuantifiedBuilder<ETAllQuantifiedComparisonT>{
                                                in_compType, in_coercedMetadata, in_leftOperand, in_subquery});
    // An unserved type leaves the subquery in in_subquery, which frees it when RefuseType throws.
    if (nullptr == comparison)
    {
        RefuseType(metadata, "MakeNewQuantifiedComparison", __LINE__);
    }
    return comparison;
}

ETBooleanExpr* ETComparisonFactory::MakeNewInPredicate(SqlTypeMetadata* in_coercedMetadata,
                                                       const DSIColumnMetadata& in_columnMetadata,
                                                       SharedPtr<ETValueExpr> in_leftOperand,
                                                       AutoPtr<ETRelationalExpr> in_subquery,
                                                       IFunctorFactory* in_functorFactory, bool in_isEmptyStringNull)
{
    // The functor factory is required here and its absence is reported by the same exception as a
    // missing operand.
    if (in_leftOperand.IsNull() || in_subquery.IsNull() || (nullptr == in_coercedMetadata) ||
        (nullptr == in_functorFactory))
    {
        SETHROW_INVALID_ARG(ET_COMPARISON_FACTORY_UNIT);
    }
    // IN is decided by equality, so the data store is asked for its equal comparison, whatever
    // else it may offer.
    AutoPtr<DSIExtBinaryBooleanFunctor> functor =
        in_functorFactory->CreateComparisonFunctor(SE_COMP_EQ, in_coercedMetadata, in_columnMetadata);
    const SharedPtr<ICollation> dsiCollation = in_columnMetadata.m_collation;
    // Tested before the functor is looked at, so here a collation has to be present even when the
    // data store's own functor is used; MakeNewComparison asserts it only after that choice.
    TOLVA_ASSERT(!dsiCollation.IsNull());
    if (!functor.IsNull())
    {
        // The holder itself is passed on, so no Detach is needed as it is for ETComparison, whose
        // constructor takes a plain pointer.
        return new ETInSQPredicate(in_coercedMetadata, in_leftOperand, in_subquery, functor);
    }
    const SqlTypeMetadata& metadata = *in_coercedMetadata;
    if (IsCharacterCode(metadata.GetSqlType()))
    {
        AutoPtr<ICollator> collator = dsiCollation->CreateCollator(metadata.GetEncoding());
        // The flag is handed on twice, as the functor's template argument and as the last
        // constructor argument, and the two have to agree. ANY and ALL differ: they pass true as
        // the last argument for both kinds of functor.
        if (in_isEmptyStringNull)
        {
            return new ETCharInSQPredicateT<ETEQCharFunctorT<true>>(in_coercedMetadata, in_leftOperand, in_subquery,
                                                                    collator, true);
        }
        return new ETCharInSQPredicateT<ETEQCharFunctorT<false>>(in_coercedMetadata, in_leftOperand, in_subquery,
                                                                 collator, false);
    }
    // Null comes back for the binary and unknown codes; the character codes were dealt with above.
    ETBooleanExpr* predicate =
        DispatchValueType(metadata, InBuilder{in_coercedMetadata, in_leftOperand, in_subquery});
    if (nullptr == predicate)
    {
        RefuseType(metadata, "MakeNewInPredicate", __LINE__);
    }
    return predicate;
}
