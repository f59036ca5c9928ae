// The descriptor functions. They bypass the task dispatch: the descriptor
// locks itself, posts its own errors and returns the code; the narrow forms
// convert the text fields.
#include "ODBC/CInterface/CInterfaceFrame.h"
#include "ODBC/CInterface/CInterfaceUtilities.h"
#include "ODBC/Descriptor/DescriptorHelper.h"

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

using namespace Tolva;
using namespace Tolva::ODBC;

namespace {

// The wide forms report every failure by the general rule.
const bool DESCRIPTORS_GENERAL = false;

// The parent connection is dereferenced without a test, so the descriptor must have one. The
// narrow getters call this only after the wide call has succeeded and there is text to convert.
EncodingType DescriptorsAppEncoding(Descriptor& in_descriptor)
{
    return in_descriptor.GetParentConnection()->GetAppCharEncoding();
}

SQLRETURN DescriptorsRefuseLength(Descriptor& in_descriptor)
{
    // The refusal happens before any method of the descriptor runs, so old records have to be
    // cleared here. Otherwise the application would read errors of an earlier call next to this
    // one.
    in_descriptor.GetDiagManager().Clear();
    in_descriptor.GetDiagManager().PostError(DIAG_INVALID_STR_OR_BUFFER_LENGTH, ODBC_ERROR,
                                             tolva_wstring("InvalidStrOrBuffLen"), -1, -1);
    return SQL_ERROR;
}

// The frame of the narrow forms: memory exhaustion and, where asked, an
// ErrorException are posted as they are; the rest by the general rule.
template <typename Body>
SQLRETURN DescriptorsRunNarrow(const char* in_function, tolva_uint16 in_functionID, SQLHDESC in_handle,
                               bool in_catchErrors, Body in_body)
{
    // The return type is spelled out because the lambda returns both an SQLRETURN and the plain
    // integer constant SQL_ERROR, which would otherwise give conflicting deduced types.
    return CInterfaceFrame::RunDirect<Descriptor>(
        in_function, in_functionID, in_handle, DESCRIPTORS_GENERAL, [&](Descriptor& in_descriptor) -> SQLRETURN {
            try
            {
                // The code of the body is passed through unchanged, so SQL_SUCCESS_WITH_INFO and
                // SQL_NO_DATA reach the caller as they are.
                return in_body(in_descriptor);
            }
            catch (const std::bad_alloc&)
            {
                CInterfaceFrame::LogErrorMessage<Descriptor>(in_handle, DIAG_MEM_ALLOC_ERR,
                                                             tolva_wstring("MemAllocErr"), in_function);
                return SQL_ERROR;
            }
            catch (const ErrorException& e)
            {
                // With the flag off, the bare throw sends the same exception object on, so
                // RunDirect sees it as if this frame were not there. SQLSetDescField is the one
                // caller here that turns the flag on.
                if (!in_catchErrors)
                {
                    throw;
                }
                CInterfaceFrame::LogErrorMessage<Descriptor>(in_handle, e, in_function);
                return SQL_ERROR;
            }
        });
}

} // namespace

extern "C" {

SQLRETURN SQL_API SQLCopyDesc(SQLHDESC SourceDescHandle, SQLHDESC TargetDescHandle)
{
    // RunDirect works on one handle and this call has two, so the guard, the shield, the logging
    // and the catch are laid out by hand.
    if (!CInterfaceFrame::CheckDriverAlive("SQLCopyDesc", __LINE__))
    {
        return SQL_ERROR;
    }
    FPExceptionDisabler floatingPoint;
    ProfileLogger profile("SQLCopyDesc");
    EventHandlerHelper events(SQL_API_SQLCOPYDESC);
    try
    {
        Driver* driver = Driver::GetDriverUnchecked();
        // Both handles are resolved before either is judged, and one null is enough to refuse, so
        // the target is not touched unless the source exists too.
        Descriptor* source = driver->GetDescriptor(SourceDescHandle);
        Descriptor* target = driver->GetDescriptor(TargetDescHandle);
        if ((nullptr == source) || (nullptr == target))
        {
            // Logs the line and posts nothing.
            CInterfaceFrame::GetDescriptor(SQL_NULL_HDESC, "SQLCopyDesc");
            return SQL_INVALID_HANDLE;
        }
        // The event is tied to the source, while errors are reported on the target in the handler
        // below. Keep the two apart when changing this.
        CInterfaceFrame::StartEvent(events, *source);
        // The object called is the one written to and the argument is the one read; swapping them
        // would overwrite the application's source descriptor.
        return target->SQLCopyDesc(*source);
    }
    catch (...)
    {
        // A copy's errors belong to its target.
        CInterfaceFrame::LogODBCApiException<Descriptor>(TargetDescHandle, "SQLCopyDesc");
        return SQL_ERROR;
    }
}

SQLRETURN SQL_API SQLGetDescFieldW(SQLHDESC DescriptorHandle, SQLSMALLINT RecNumber, SQLSMALLINT FieldIdentifier,
                                   SQLPOINTER Value, SQLINTEGER BufferLength, SQLINTEGER* StringLengthPtr)
{
    if (!CInterfaceFrame::CheckDriverAlive("SQLGetDescFieldW", __LINE__))
    {
        return SQL_ERROR;
    }
    // The wide form hands its arguments over untouched: the descriptor works in SQLWCHAR already,
    // so no scratch buffer or length conversion is needed.
    return CInterfaceFrame::RunDirect<Descriptor>(
        "SQLGetDescFieldW", SQL_API_SQLGETDESCFIELD, DescriptorHandle, DESCRIPTORS_GENERAL,
        [&](Descriptor& in_descriptor) {
            return in_descriptor.SQLGetDescFieldW(RecNumber, FieldIdentifier, Value, BufferLength, StringLengthPtr);
        });
}

SQLRETURN SQL_API SQLGetDescField(SQLHDESC DescriptorHandle, SQLSMALLINT RecNumber, SQLSMALLINT FieldIdentifier,
                                  SQLPOINTER Value, SQLINTEGER BufferLength, SQLINTEGER* StringLengthPtr)
{
    if (!CInterfaceFrame::CheckDriverAlive("SQLGetDescField", __LINE__))
    {
        return SQL_ERROR;
    }
    return DescriptorsRunNarrow(
        "SQLGetDescField", SQL_API_SQLGETDESCFIELD, DescriptorHandle, false, [&](Descriptor& in_descriptor) {
            // For a field that is not text, Value points to a number or a pointer, and converting
            // it would corrupt it. This test also has to precede the length check, since ODBC uses
            // negative codes such as SQL_IS_INTEGER as BufferLength for these fields.
            if (!DescriptorHelper::IsStringField(FieldIdentifier))
            {
                return in_descriptor.SQLGetDescFieldW(RecNumber, FieldIdentifier, Value, BufferLength,
                                                      StringLengthPtr);
            }
            // For a text field the length is a real buffer size. A value of -3 is refused here,
            // before it can be used to size the scratch buffer.
            if (0 > BufferLength)
            {
                return DescriptorsRefuseLength(in_descriptor);
            }
            // The wide call writes into this object's scratch space, and Value receives text only
            // when the object is finished below.
            CInterfaceUtilities::NarrowOutput output(static_cast<SQLCHAR*>(Value), BufferLength, true,
                                                     CInterfaceUtilities::CAP_AT_SMALLINT);
            const SQLRETURN result = in_descriptor.SQLGetDescFieldW(RecNumber, FieldIdentifier, output.GetScratch(),
                                                                    output.GetScratchLength(), StringLengthPtr);
            // The wide call counts bytes of SQLWCHAR text, so the count is divided by the size of
            // one unit: with two-byte units, the four letters of NAME are reported as 8 and become
            // 4.
            if (nullptr != StringLengthPtr)
            {
                *StringLengthPtr /= CInterfaceUtilities::GetDriverManagerCodeUnit();
            }
            // A null Value is a request for the length alone, so the call ends here with the
            // divided length and converts nothing.
            if (!SQL_SUCCEEDED(result) || (nullptr == Value))
            {
                return result;
            }
            // Conversion comes last and only for a successful call. The wide result goes in
            // because the final code may depend on it, and the descriptor's diagnostics manager
            // goes in because outcomes of this call belong to its records.
            return output.FinishAndReport(result, StringLengthPtr, DescriptorsAppEncoding(in_descriptor),
                                          in_descriptor.GetDiagManager());
        });
}

SQLRETURN SQL_API SQLGetDescRecW(SQLHDESC DescriptorHandle, SQLSMALLINT RecNumber, SQLWCHAR* Name,
                                 SQLSMALLINT BufferLength, SQLSMALLINT* StringLengthPtr, SQLSMALLINT* TypePtr,
                                 SQLSMALLINT* SubTypePtr, SQLLEN* LengthPtr, SQLSMALLINT* PrecisionPtr,
                                 SQLSMALLINT* ScalePtr, SQLSMALLINT* NullablePtr)
{
    if (!CInterfaceFrame::CheckDriverAlive("SQLGetDescRecW", __LINE__))
    {
        return SQL_ERROR;
    }
    // Zero whatever is given before the handle is even looked at.
    for (SQLSMALLINT* output : {StringLengthPtr, TypePtr, SubTypePtr, PrecisionPtr, ScalePtr, NullablePtr})
    {
        // Each output is optional in ODBC, so each is tested by itself. When the guard above
        // refuses the call, none of them has been changed.
        if (nullptr != output)
        {
            *output = 0;
        }
    }
    // This one is handled apart from the loop because it points to an SQLLEN, which cannot share a
    // list with the SQLSMALLINT pointers.
    if (nullptr != LengthPtr)
    {
        *LengthPtr = 0;
    }
    return CInterfaceFrame::RunDirect<Descriptor>(
        "SQLGetDescRecW", SQL_API_SQLGETDESCREC, DescriptorHandle, DESCRIPTORS_GENERAL,
        [&](Descriptor& in_descriptor) {
            return in_descriptor.SQLGetDescRecW(RecNumber, Name, BufferLength, StringLengthPtr, TypePtr, SubTypePtr,
                                                LengthPtr, PrecisionPtr, ScalePtr, NullablePtr);
        });
}

SQLRETURN SQL_API SQLGetDescRec(SQLHDESC DescriptorHandle, SQLSMALLINT RecNumber, SQLCHAR* Name,
                                SQLSMALLINT BufferLength, SQLSMALLINT* StringLengthPtr, SQLSMALLINT* TypePtr,
                                SQLSMALLINT* SubTypePtr, SQLLEN* LengthPtr, SQLSMALLINT* PrecisionPtr,
                                SQLSMALLINT* ScalePtr, SQLSMALLINT* NullablePtr)
{
    if (!CInterfaceFrame::CheckDriverAlive("SQLGetDescRec", __LINE__))
    {
        return SQL_ERROR;
    }
    return DescriptorsRunNarrow(
        "SQLGetDescRec", SQL_API_SQLGETDESCREC, DescriptorHandle, false, [&](Descriptor& in_descriptor) {
            // The length matters only when there is a name buffer: a null Name with a length of -1
            // goes on, whereas SQLGetDescField refuses a negative length for a text field even
            // when Value is null.
            if ((nullptr != Name) && (0 > BufferLength))
            {
                return DescriptorsRefuseLength(in_descriptor);
            }
            CInterfaceUtilities::NarrowOutput output(Name, BufferLength, false, CInterfaceUtilities::CAP_AT_SMALLINT);
            // The cast needs a scratch length of at most 32767, which is why the cap is requested
            // in the constructor above. The numeric outputs go straight to the application's
            // pointers; only the name takes the detour. No division follows, since this function
            // counts the name in characters and not in bytes.
            const SQLRETURN result = in_descriptor.SQLGetDescRecW(
                RecNumber, output.GetScratch(), static_cast<SQLSMALLINT>(output.GetScratchLength()), StringLengthPtr,
                TypePtr, SubTypePtr, LengthPtr, PrecisionPtr, ScalePtr, NullablePtr);
            // By now the wide call has dealt with type, length, precision and the rest, so without
            // a name buffer there is nothing left to do.
            if (!SQL_SUCCEEDED(result) || (nullptr == Name))
            {
                return result;
            }
            return output.FinishAndReport(result, StringLengthPtr, DescriptorsAppEncoding(in_descriptor),
                                          in_descriptor.GetDiagManager());
        });
}

SQLRETURN SQL_API SQLSetDescFieldW(SQLHDESC DescriptorHandle, SQLSMALLINT RecNumber, SQLSMALLINT FieldIdentifier,
                                   SQLPOINTER Value, SQLINTEGER BufferLength)
{
    if (!CInterfaceFrame::CheckDriverAlive("SQLSetDescFieldW", __LINE__))
    {
        return SQL_ERROR;
    }
    return CInterfaceFrame::RunDirect<Descriptor>(
        "SQLSetDescFieldW", SQL_API_SQLSETDESCFIELD, DescriptorHandle, DESCRIPTORS_GENERAL,
        [&](Descriptor& in_descriptor) {
            return in_descriptor.SQLSetDescFieldW(RecNumber, FieldIdentifier, Value, BufferLength);
        });
}

SQLRETURN SQL_API SQLSetDescField(SQLHDESC DescriptorHandle, SQLSMALLINT RecNumber, SQLSMALLINT FieldIdentifier,
                                  SQLPOINTER Value, SQLINTEGER BufferLength)
{
    if (!CInterfaceFrame::CheckDriverAlive("SQLSetDescField", __LINE__))
    {
        return SQL_ERROR;
    }
    // The flag is on, so an ErrorException from the setter is posted on the descriptor as it is.
    // The text is converted inside the body for the same reason: a failure there is handled the
    // same way.
    return DescriptorsRunNarrow(
        "SQLSetDescField", SQL_API_SQLSETDESCFIELD, DescriptorHandle, true, [&](Descriptor& in_descriptor) {
            // A null Value skips the conversion even for a text field, so the converter never
            // receives a null pointer and the descriptor decides what null means.
            if (!DescriptorHelper::IsStringField(FieldIdentifier) || (nullptr == Value))
            {
                return in_descriptor.SQLSetDescFieldW(RecNumber, FieldIdentifier, Value, BufferLength);
            }
            // The converted text belongs to this local, which has to stay alive until the setter
            // returns. The setter must get the length of the converted text, because BufferLength
            // describes the narrow original.
            const CInterfaceUtilities::NarrowInput input(static_cast<const SQLCHAR*>(Value), BufferLength, true,
                                                         false);
            return in_descriptor.SQLSetDescFieldW(RecNumber, FieldIdentifier, input.GetText(), input.GetLength());
        });
}

SQLRETURN SQL_API SQLSetDescRec(SQLHDESC DescriptorHandle, SQLSMALLINT RecNumber, SQLSMALLINT Type,
                                SQLSMALLINT SubType, SQLLEN Length, SQLSMALLINT Precision, SQLSMALLINT Scale,
                                SQLPOINTER DataPtr, SQLLEN* StringLengthPtr, SQLLEN* IndicatorPtr)
{
    if (!CInterfaceFrame::CheckDriverAlive("SQLSetDescRec", __LINE__))
    {
        return SQL_ERROR;
    }
    // None of the arguments is text, so this single entry point serves narrow and wide
    // applications alike.
    return CInterfaceFrame::RunDirect<Descriptor>(
        "SQLSetDescRec", SQL_API_SQLSETDESCREC, DescriptorHandle, DESCRIPTORS_GENERAL,
        [&](Descriptor& in_descriptor) {
            return in_descriptor.SQLSetDescRec(RecNumber, Type, SubType, Length, Precision, Scale, DataPtr,
                                               StringLengthPtr, IndicatorPtr);
        });
}

} // extern "C"
