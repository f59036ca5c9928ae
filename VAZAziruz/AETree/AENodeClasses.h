// The headers of the node classes, for the code that needs every class
// complete (the visitor's default operations see a node class as an AENode
// only once its header is listed here). A new node class adds its header.
#pragma once

#include "VAZAziruz/AETree/AEPivotColumn.h"
#include "VAZAziruz/AETree/AEPivotColumnList.h"
#include "VAZAziruz/AETree/AEUnpivotGroupDefinition.h"
#include "VAZAziruz/AETree/AEUnpivotGroupDefinitionList.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/AETree/Value/AEColumn.h"
