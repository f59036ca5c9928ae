#include "VAZAziruz/AEBuilder/AEBuilderErrors.h"

#include "Support/Exceptions/TolvaThrow.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"

using namespace Tolva;
using namespace Tolva::VAZAziruz;

void Tolva::VAZAziruz::AEThrowFeatureNotSupported()
{
    TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_OPT_FEAT_NOT_IMPL)));
}
