// The headers of the node classes, for the code that needs every class
// complete (the visitor's default operations see a node class as an AENode
// only once its header is listed here). A new node class adds its header.
#pragma once

#include "VAZAziruz/AETree/AEPivotColumn.h"
#include "VAZAziruz/AETree/AEPivotColumnList.h"
#include "VAZAziruz/AETree/AESort.h"
#include "VAZAziruz/AETree/AETopNSort.h"
#include "VAZAziruz/AETree/AEUnpivotGroupDefinition.h"
#include "VAZAziruz/AETree/AEUnpivotGroupDefinitionList.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/AETree/Boolean/AEAnd.h"
#include "VAZAziruz/AETree/Boolean/AEBooleanTrue.h"
#include "VAZAziruz/AETree/Boolean/AEBooleanValueExpr.h"
#include "VAZAziruz/AETree/Boolean/AEComparison.h"
#include "VAZAziruz/AETree/Boolean/AEExistsPredicate.h"
#include "VAZAziruz/AETree/Boolean/AEInPredicate.h"
#include "VAZAziruz/AETree/Boolean/AELikePredicate.h"
#include "VAZAziruz/AETree/Boolean/AENot.h"
#include "VAZAziruz/AETree/Boolean/AENullPredicate.h"
#include "VAZAziruz/AETree/Boolean/AEOr.h"
#include "VAZAziruz/AETree/Boolean/AEQuantifiedComparison.h"
#include "VAZAziruz/AETree/Value/AEColumn.h"
#include "VAZAziruz/AETree/Value/AEDefault.h"
#include "VAZAziruz/AETree/Value/AEIntervalLiteral.h"
#include "VAZAziruz/AETree/Value/AELiteral.h"
#include "VAZAziruz/AETree/Value/AENull.h"
#include "VAZAziruz/AETree/Value/AEParameter.h"
