// The refusal of a construct the engine does not build yet: the engine's "FeatureNotSupported" (HYC00).
#include "VAZAziruz/AEBuilder/AEBuilderErrors.h"

#include "Support/Exceptions/TolvaThrow.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"

using namespace Tolva;
using namespace Tolva::VAZAziruz;

void Tolva::VAZAziruz::AEThrowFeatureNotSupported()
{
    TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_OPT_FEAT_NOT_IMPL)));
}
