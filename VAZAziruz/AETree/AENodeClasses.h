// The headers of the node classes, for the code that needs every class
// complete (the visitor's default operations see a node class as an AENode
// only once its header is listed here). A new node class adds its header.
#pragma once

#include "VAZAziruz/AETree/AEPivotColumn.h"
#include "VAZAziruz/AETree/AEPivotColumnList.h"
#include "VAZAziruz/AETree/AEUnpivotGroupDefinition.h"
#include "VAZAziruz/AETree/AEUnpivotGroupDefinitionList.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/AETree/Boolean/AEAnd.h"
#include "VAZAziruz/AETree/Boolean/AEBooleanTrue.h"
#include "VAZAziruz/AETree/Boolean/AEComparison.h"
#include "VAZAziruz/AETree/Boolean/AENot.h"
#include "VAZAziruz/AETree/Boolean/AEOr.h"
#include "VAZAziruz/AETree/Boolean/AEQuantifiedComparison.h"
#include "VAZAziruz/AETree/Relational/AECommonTableExpr.h"
#include "VAZAziruz/AETree/Relational/AECommonTableExprScope.h"
#include "VAZAziruz/AETree/Relational/AECrossJoin.h"
#include "VAZAziruz/AETree/Relational/AEDistinct.h"
#include "VAZAziruz/AETree/Relational/AEExcept.h"
#include "VAZAziruz/AETree/Relational/AEInsertionTable.h"
#include "VAZAziruz/AETree/Relational/AEIntersect.h"
#include "VAZAziruz/AETree/Relational/AETableConstructor.h"
#include "VAZAziruz/AETree/Relational/AETop.h"
#include "VAZAziruz/AETree/Relational/AEUnion.h"
#include "VAZAziruz/AETree/Relational/AEUnpivot.h"
#include "VAZAziruz/AETree/Statement/AEWithClause.h"
#include "VAZAziruz/AETree/Value/AEColumn.h"
