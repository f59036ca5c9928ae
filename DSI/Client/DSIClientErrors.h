// The failures the column, result and catalog classes raise in many places.
#pragma once

#include "DSI/DSITypes.h"

namespace Tolva {
namespace DSI {

class DSIClientErrors
{
public:
    // BadColumnException "InvalidColumnNum" with the number.
    [[noreturn]] static void ThrowInvalidColumnNum(tolva_int64 in_columnNumber);
    // BadColumnException "InvalidColumnName" with the name looked up.
    [[noreturn]] static void ThrowInvalidColumnName(const tolva_wstring& in_name);
    // InvalidArgumentException with the throwing unit and line.
    [[noreturn]] static void ThrowInvalidArgument(const char* in_unit, int in_line);
    // DSIException "CursorTypeNotSupported" with the type.
    [[noreturn]] static void ThrowCursorTypeNotSupported(tolva_int32 in_cursorType);
    // DSIException "ResultSetTraverseDirNotSupported" with the direction.
    [[noreturn]] static void ThrowDirectionNotSupported(tolva_int32 in_direction);
    // DSIException "IncompatibleParameterTypes" (HY105) with the parameter's number.
    [[noreturn]] static void ThrowIncompatibleParameterTypes(tolva_uint16 in_parameter);
    // DSIException "CellmarkingNotSupported".
    [[noreturn]] static void ThrowCellmarkingNotSupported();
    // DSIException "FuncNotSupported".
    [[noreturn]] static void ThrowFuncNotSupported();
    // DSIException "InvalidMetadataTableID" with the table.
    [[noreturn]] static void ThrowInvalidMetadataTableID(tolva_int32 in_table);
    // DSIException "InvalidColumnTag" with the tag.
    [[noreturn]] static void ThrowInvalidColumnTag(tolva_int32 in_tag);
    // DSIException "TooManyColumns" with the most a column list holds.
    [[noreturn]] static void ThrowTooManyColumns(tolva_int64 in_maximum);
    // DSIException "DSIMemAllocErr": memory refused within the budget.
    [[noreturn]] static void ThrowMemAllocError();
    // ErrorException "DSIMemAllocErr" in the memory-management state:
    // blocks a structure had could not be had again.
    [[noreturn]] static void ThrowMemManagementError();
    // DSIException "SwapInvalidColumnNum".
    [[noreturn]] static void ThrowSwapInvalidColumnNum();
};

} // namespace DSI
} // namespace Tolva
