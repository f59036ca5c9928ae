#include "VAZAziruz/ETree/ETResultFactory.h"

#include "Support/Exceptions/TolvaThrow.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

AutoPtr<ETResultFactory> ETResultFactory::Create(AEStatement&, DSIExtExecutorContext&)
{
    TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_OPT_FEAT_NOT_IMPL)));
}
