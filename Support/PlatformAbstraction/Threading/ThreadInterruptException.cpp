// The error of an interrupted thread.
#include "Support/PlatformAbstraction/Threading/ThreadInterruptException.h"

using namespace Tolva::Support;

// Builds the error as a general-error diagnostic of the support component, from a message key with
// or without parameters; both constructors pass -1 for the last two base arguments.
ThreadInterruptException::ThreadInterruptException(const tolva_wstring& in_msgKey)
    : ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, in_msgKey, -1, -1)
{
}

ThreadInterruptException::ThreadInterruptException(const tolva_wstring& in_msgKey,
                                                   const std::vector<tolva_wstring>& in_msgParams)
    : ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, in_msgKey, in_msgParams, -1, -1)
{
}

ThreadInterruptException::~ThreadInterruptException()
{
}
