// The typing and the checks of the engine's built-in scalar functions: for
// one call (its id, its name as written and its arguments) the result type,
// the column description of a text result and the type each argument is
// converted to before the function runs; and, before the call is accepted,
// its argument count, the class of each argument's type and, for literal
// arguments, that the text converts and lies in the function's domain. The
// domain checks are public: the functions run them again on every value, so
// that a literal and a column fail alike. A factory lives for one call.
#pragma once

#include "DSI/Client/DSIColumnMetadata.h"
#include "Support/AutoPtr.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "VAZAziruz/DSIExt/SETypes.h"

#include <vector>

namespace Tolva {
namespace Support {
class TDWExactNumericType;
} // namespace Support

namespace VAZAziruz {

class AEValueExpr;
class AEValueList;
class DSIExtDataEngineContext;

// The class of types an argument position admits: a type passes when the
// data store converts it to one type of the class.
enum SEFnArgType : int
{
    SE_FN_ARG_STRING = 0,
    SE_FN_ARG_NUMERIC = 1,
    SE_FN_ARG_FLOAT = 2,
    SE_FN_ARG_INTEGER = 3,
    SE_FN_ARG_DATE = 4,
    SE_FN_ARG_TIME = 5,
    SE_FN_ARG_DATETIME = 6,
    SE_FN_ARG_INTERVAL = 7,
    SE_FN_ARG_POSITION = 8,
    SE_FN_ARG_ANY = 9
};

class AEScalarFnMetadataFactory
{
public:
    typedef Support::AutoPtr<Support::SqlTypeMetadata> TypeHolder;
    typedef Support::AutoPtr<DSI::DSIColumnMetadata> ColumnHolder;
    typedef std::vector<Support::SqlTypeMetadata*> ArgumentTypes;

    // The context must be given.
    explicit AEScalarFnMetadataFactory(DSIExtDataEngineContext* in_context);

    // The outputs come in empty and are the caller's afterwards, also the
    // part filled before an error. An id of no built-in function raises
    // "InvalidScalarFnName" with the name as written.
    static void MakeNewMetadata(DSIExtDataEngineContext* in_context, const Support::tolva_wstring& in_name,
                                SEScalarFnID in_id, AEValueList* in_arguments, TypeHolder& out_scalarMetadata,
                                ColumnHolder& out_columnMetadata, ArgumentTypes& out_argsMetadata);
    void MakeNewMetadata(const Support::tolva_wstring& in_name, SEScalarFnID in_id, AEValueList* in_arguments,
                         TypeHolder& out_scalarMetadata, ColumnHolder& out_columnMetadata,
                         ArgumentTypes& out_argsMetadata);

    // Every refusal is an engine error; the name as written is reported by
    // the count check of LCASE, LOWER, UCASE and UPPER.
    static void ValidateMetadata(DSIExtDataEngineContext* in_context, const Support::tolva_wstring& in_name,
                                 SEScalarFnID in_id, AEValueList* in_arguments);
    void ValidateMetadata(const Support::tolva_wstring& in_name, SEScalarFnID in_id, AEValueList* in_arguments);

    // An argument of SQL type in_sqlType at position in_argNumber (from 1)
    // that converts to no type of the class raises
    // "IncompatibleArgTypeForScalarFn" (the type's name, the position, the
    // id's name).
    void ValidateArgumentType(SEScalarFnID in_id, tolva_int16 in_sqlType, SEFnArgType in_class,
                              tolva_uint16 in_argNumber);

    // The domains: "DivisionByZero" for a zero divisor, else
    // "ScalarFnDomainError" with the function's name. A NaN passes every
    // check but the fractional exponent of POWER.
    static void ValidateModArgs(double in_divisor);
    static void ValidateModArgs(const Support::TDWExactNumericType& in_divisor);
    static void ValidateACosArgs(double in_value);
    static void ValidateASinArgs(double in_value);
    static void ValidateATan2Args(double in_y, double in_x);
    static void ValidateCotArgs(double in_value);
    static void ValidateLogArgs(double in_value);
    static void ValidateLog10Args(double in_value);
    static void ValidateSqrtArgs(double in_value);
    // Instances for int and double exponents.
    template <typename ExponentT>
    static void ValidatePowerArgs(double in_base, ExponentT in_exponent);

private:
    struct ValidationRow;
    // The three outputs of one typing.
    struct Outputs
    {
        TypeHolder& m_result;
        ColumnHolder& m_column;
        ArgumentTypes& m_arguments;

        // Appends an expected argument type; the vector owns it from then on.
        void Expect(TypeHolder in_type) { m_arguments.push_back(in_type.Detach()); }
    };

    // Whether the data store converts a value of the source type to the
    // target type. Its conversions allow year-month and day-time intervals
    // together; a multi-field interval (YEAR TO MONTH, DAY TO SECOND ...)
    // is still no number, as SQL converts only a single-field interval to
    // an exact numeric or an integer.
    bool ConvertsTo(tolva_int16 in_sourceType, tolva_int16 in_targetType) const;

    // The table-driven check of one function (count, classes, literals,
    // domain), and the functions whose checks need more.
    void ValidateByRow(const ValidationRow& in_row, const Support::tolva_wstring& in_name, AEValueList* in_arguments);
    void ValidateExtract(AEValueList* in_arguments);
    void ValidateTimestampAddOrDiff(SEScalarFnID in_id, AEValueList* in_arguments);
    void ValidatePower(AEValueList* in_arguments);
    void ValidateIfNull(AEValueList* in_arguments);
    void ValidateCast(AEValueList* in_arguments);
    void ValidateConvert(AEValueList* in_arguments);
    void ValidateConversion(SEScalarFnID in_id, AEValueList* in_arguments);

    // The typing, by the kind of function.
    void MakeFixedMetadata(SEScalarFnID in_id, AEValueList* in_arguments, Outputs& io_outputs);
    void MakeFollowingNumericMetadata(SEScalarFnID in_id, AEValueList* in_arguments, Outputs& io_outputs);
    void MakeMod(AEValueList* in_arguments, Outputs& io_outputs);
    void MakeShapeKeepingString(SEScalarFnID in_id, AEValueList* in_arguments, Outputs& io_outputs);
    void MakeRepeat(AEValueList* in_arguments, Outputs& io_outputs);
    void MakeSpace(AEValueList* in_arguments, Outputs& io_outputs);
    void MakeConcat(AEValueList* in_arguments, Outputs& io_outputs);
    void MakeInsert(AEValueList* in_arguments, Outputs& io_outputs);
    void MakeReplace(AEValueList* in_arguments, Outputs& io_outputs);
    void MakeLocate(SEScalarFnID in_id, AEValueList* in_arguments, Outputs& io_outputs);
    void MakeIfNull(AEValueList* in_arguments, Outputs& io_outputs);
    void MakeExtract(AEValueList* in_arguments, Outputs& io_outputs);
    void MakeTimestampAdd(AEValueList* in_arguments, Outputs& io_outputs);
    void MakeNewMetadataCast(AEValueList* in_arguments, Outputs& io_outputs);
    void MakeNewMetadataConvert(AEValueList* in_arguments, Outputs& io_outputs);
    void MakeConversionMetadata(tolva_int16 in_target, AEValueList* in_arguments, Outputs& io_outputs);

    // The target type code of CAST or CONVERT; an unknown name raises
    // "InvalidSqlDataTypeSpecified" (CAST) or "InvalidSecondArgForConvertFn".
    tolva_int16 ResolveConversionTarget(SEScalarFnID in_id, AEValueList* in_arguments,
                                        Support::tolva_wstring& out_typeName);
    // The data store's coercion of two argument types, or the lookup
    // table's entry for them; the type code only.
    tolva_int16 CoerceArgumentTypes(AEValueExpr* in_left, AEValueExpr* in_right);
    // Whether POWER's exponent is a DOUBLE: data-engine property 17 asks
    // for it, or the exponent is a fractional number (an exact or
    // approximate one), which an INTEGER would cut.
    bool IsPowerTypedAsDouble(AEValueList* in_arguments) const;

    DSIExtDataEngineContext* m_context;
};

} // namespace VAZAziruz
} // namespace Tolva
