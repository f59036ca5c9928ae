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
#include "VAZAziruz/AETree/Relational/AEDummyTable.h"
#include "VAZAziruz/AETree/Relational/AEProject.h"
#include "VAZAziruz/AETree/Relational/AESubQuery.h"
#include "VAZAziruz/AETree/Relational/AETable.h"
#include "VAZAziruz/AETree/Statement/AEQuery.h"
#include "VAZAziruz/AETree/Value/AEColumn.h"
#include "VAZAziruz/AETree/Value/AEIntervalLiteral.h"
#include "VAZAziruz/AETree/Value/AELiteral.h"
